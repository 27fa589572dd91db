/*
 * Compares tricks by part counts alone; id and flags play no role.
 */
#include "gamecore/Trick.h"

#include <algorithm>
#include <iterator>

namespace Vo
{

bool Trick::Equals(const Trick& other) const
{
    return std::equal(std::begin(parts), std::end(parts), std::begin(other.parts));
}

} // namespace Vo
