/*
 * Asks both sets at the same x; a single 0 decides the result.
 */
#include "vehicle/tricks/FuzzySetIntersection.h"

#include <algorithm>

namespace Hx::Fuzzy
{

float FuzzySetIntersection::Membership(float x) const
{
    return std::min(a->Membership(x), b->Membership(x));
}

} // namespace Hx::Fuzzy
