/*
 * Asks both sets at the same x; a single 1 decides the result.
 */
#include "vehicle/tricks/FuzzySetUnion.h"

#include <algorithm>

namespace Hx::Fuzzy
{

float FuzzySetUnion::Membership(float x) const
{
    return std::max(a->Membership(x), b->Membership(x));
}

} // namespace Hx::Fuzzy
