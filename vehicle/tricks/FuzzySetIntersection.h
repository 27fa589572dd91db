#pragma once
#include "vehicle/tricks/FuzzySet.h"

namespace Hx::Fuzzy
{

// Fuzzy "and": the smaller of two sets' degrees. The sets are not owned.
class FuzzySetIntersection : public FuzzySet
{
public:
    FuzzySetIntersection(const FuzzySet* first, const FuzzySet* second) : a(first), b(second) {}
    float Membership(float x) const override;

private:
    const FuzzySet* a;
    const FuzzySet* b;
};

} // namespace Hx::Fuzzy
