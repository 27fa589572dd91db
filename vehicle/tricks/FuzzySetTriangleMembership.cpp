#include "vehicle/tricks/FuzzySetTriangleMembership.h"

namespace Hx::Fuzzy
{

float FuzzySetTriangleMembership::Membership(float x) const
{
    if (x <= left || x >= right)
        return 0.0f;
    // Strictly inside (left, right), so each side divides by a positive width.
    if (x < peak)
        return (x - left) / (peak - left);
    if (x > peak)
        return 1.0f - (x - peak) / (right - peak);
    return 1.0f;
}

} // namespace Hx::Fuzzy
