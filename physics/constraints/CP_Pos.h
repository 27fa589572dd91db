#pragma once
#include "hexmoor/math/Vec3.h"
#include "physics/constraints/ConstraintAbstract.h"

namespace Vo
{

// A point-to-point joint: an anchor fixed in each body is pulled together, one row per world
// axis, with a bias of 75 times the gap per second.
class CP_Pos : public ConstraintAbstract
{
public:
    static constexpr float BiasFactor = 75.0f;

    // Anchors in the axes of their bodies, relative to the bodies' origins.
    CP_Pos(BodyRigid* a, BodyRigid* b, const Hx::Vec3& anchorA, const Hx::Vec3& anchorB);

    void Solve(float dt) override;

    Hx::Vec3 anchorA;
    Hx::Vec3 anchorB;

private:
    Row row = {};
    float bias = 0.0f;
};

} // namespace Vo
