#pragma once
#include "vehicle/tricks/FuzzySet.h"

namespace Hx::Fuzzy
{

// 0 outside (left, right), rising to 1 at the peak in straight lines; the owner writes the
// three corners.
class FuzzySetTriangleMembership : public FuzzySet
{
public:
    float Membership(float x) const override;

    float left = 2.5f;
    float peak = 5.0f;
    float right = 7.0f;
};

} // namespace Hx::Fuzzy
