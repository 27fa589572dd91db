/*
 * Holds one process-wide string that starts as "Car"; Get's reference also shows later Set calls.
 */
#include "gamecore/CurrentCarName.h"

namespace Vo
{

namespace
{

std::string& Name()
{
    static std::string name = "Car";
    return name;
}

} // namespace

const std::string& CurrentCarName::Get()
{
    return Name();
}

void CurrentCarName::Set(const std::string& name)
{
    Name() = name;
}

} // namespace Vo
