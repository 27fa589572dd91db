#pragma once
#include "hexmoor/math/Vec3.h"
#include "physics/constraints/ConstraintAbstract.h"

namespace Vo
{

// A hinge: the hinge axes of the two bodies are kept in line, and the turn about them, the
// angle between the two reference axes, is held within plus and minus 30 degrees.
class CP_RevoluteLimit : public ConstraintAbstract
{
public:
    static constexpr float BiasFactor = 15.0f;
    static constexpr float LimitRadians = 0.5235988f;

    // Each axis in the axes of its own body; the perpendiculars at right angles to A's hinge.
    CP_RevoluteLimit(BodyRigid* a, BodyRigid* b, const Hx::Vec3& hingeA, const Hx::Vec3& hingeB,
                     const Hx::Vec3& perpendicular1A, const Hx::Vec3& perpendicular2A,
                     const Hx::Vec3& referenceA, const Hx::Vec3& referenceB);

    void Solve(float dt) override;

    Hx::Vec3 hingeA;
    Hx::Vec3 hingeB;
    Hx::Vec3 perpendicular1A;
    Hx::Vec3 perpendicular2A;
    Hx::Vec3 referenceA;
    Hx::Vec3 referenceB;
    float sinLower;
    float cosLower;
    float sinUpper;
    float cosUpper;

private:
    // An angular row: -axis for A, +axis for B.
    void SolveAngular(const Hx::Vec3& axis, float rowBias);

    Row row = {};
    float bias = 0.0f;
};

} // namespace Vo
