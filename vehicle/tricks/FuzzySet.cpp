/*
 * Gives full membership for any x unless a subclass overrides it.
 */
#include "vehicle/tricks/FuzzySet.h"

namespace Hx::Fuzzy
{

float FuzzySet::Membership(float) const
{
    return 1.0f;
}

} // namespace Hx::Fuzzy
