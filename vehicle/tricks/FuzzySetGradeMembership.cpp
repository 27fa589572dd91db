#include "vehicle/tricks/FuzzySetGradeMembership.h"

namespace Hx::Fuzzy
{

float FuzzySetGradeMembership::Membership(float x) const
{
    // Tested in this order, a grade whose ends meet is a step and never divides by zero.
    if (x <= start)
        return 0.0f;
    if (x >= end)
        return 1.0f;
    return (x - start) / (end - start);
}

} // namespace Hx::Fuzzy
