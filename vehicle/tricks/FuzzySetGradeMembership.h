#pragma once
#include "vehicle/tricks/FuzzySet.h"

namespace Hx::Fuzzy
{

// Rises in a straight line from 0 at start to 1 at end; the owner writes the two ends.
class FuzzySetGradeMembership : public FuzzySet
{
public:
    float Membership(float x) const override;

    float start = 1.0f;
    float end = 5.0f;
};

} // namespace Hx::Fuzzy
