#include "hexmoor/mfcore/BoundFunction.h"

#include <algorithm>
#include <stdexcept>

namespace MFCore
{

namespace
{

[[noreturn]] void ThrowTooFew()
{
    throw std::logic_error("Too few arguments given.");
}

} // namespace

void BoundFunction::AddDefaultArguments(std::vector<Any>& arguments, int parameterCount) const
{
    const int given = static_cast<int>(arguments.size());
    if (given >= parameterCount)
        return;
    const int defaults = static_cast<int>(defaultArguments.size());
    const int missing = parameterCount - given;
    const int start = std::min(defaults, parameterCount) - missing;
    if (start < 0)
        ThrowTooFew();
    for (int i = 0; i < missing; ++i)
    {
        if (start + i >= defaults)
            ThrowTooFew();
        arguments.push_back(defaultArguments[start + i]);
    }
}

Any& BoundFunction::Argument(std::vector<Any>& arguments, size_t index)
{
    if (index >= arguments.size())
        ThrowTooFew();
    return arguments[index];
}

} // namespace MFCore
