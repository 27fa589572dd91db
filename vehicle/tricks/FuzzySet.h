#pragma once

namespace Hx::Fuzzy
{

// A fuzzy set: how far a value belongs to it, from 0 (not at all) to 1 (wholly). The base set
// is the whole universe.
class FuzzySet
{
public:
    virtual ~FuzzySet() = default;
    virtual float Membership(float x) const;
};

} // namespace Hx::Fuzzy
