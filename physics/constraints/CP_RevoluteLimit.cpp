/*
 * Turns a hinge into two or three angular rows per sweep. Solve first spends two rows on the tilt
 * between the hinge axes, then measures the turn about A's hinge and adds a third row only past a
 * limit. SolveAngular leaves the linear parts zero, so nothing here holds the bodies' positions
 * together.
 */
#include "physics/constraints/CP_RevoluteLimit.h"

#include "physics/BodyRigid.h"

#include <cmath>

namespace Vo
{

CP_RevoluteLimit::CP_RevoluteLimit(BodyRigid* a, BodyRigid* b, const Hx::Vec3& hingeA, const Hx::Vec3& hingeB,
                                   const Hx::Vec3& perpendicular1A, const Hx::Vec3& perpendicular2A,
                                   const Hx::Vec3& referenceA, const Hx::Vec3& referenceB)
    : ConstraintAbstract(a, b), hingeA(hingeA), hingeB(hingeB), perpendicular1A(perpendicular1A),
      perpendicular2A(perpendicular2A), referenceA(referenceA), referenceB(referenceB),
      sinLower(std::sin(-LimitRadians)), cosLower(std::cos(-LimitRadians)), sinUpper(std::sin(LimitRadians)),
      cosUpper(std::cos(LimitRadians))
{
}

void CP_RevoluteLimit::SolveAngular(const Hx::Vec3& axis, float rowBias)
{
    row[0] = row[1] = row[2] = 0.0f;
    row[3] = -axis.x;
    row[4] = -axis.y;
    row[5] = -axis.z;
    row[6] = row[7] = row[8] = 0.0f;
    row[9] = axis.x;
    row[10] = axis.y;
    row[11] = axis.z;
    bias = rowBias;
    SolveConstraintRow(row, GetBodyB(), GetBodyA(), bias);
}

void CP_RevoluteLimit::Solve(float)
{
    BodyRigid* a = GetBodyA();
    BodyRigid* b = GetBodyB();
    if (!a || !b)
        return;
    const Hx::Mtx33& orientA = a->GetOrientation();
    const Hx::Mtx33& orientB = b->GetOrientation();
    const Hx::Vec3 hA = orientA * hingeA;
    const Hx::Vec3 hB = orientB * hingeB;
    const Hx::Vec3 error = hA.Cross(hB);
    // With unit axes, error.Dot(u) is the sine of a tilt about u.
    for (const Hx::Vec3* perpendicular : {&perpendicular1A, &perpendicular2A})
    {
        const Hx::Vec3 u = orientA * *perpendicular;
        SolveAngular(u, BiasFactor * error.Dot(u));
    }

    const Hx::Vec3 rA = orientA * referenceA;
    const Hx::Vec3 rB = orientB * referenceB;
    const float sinAngle = rA.Cross(rB).Dot(hA);
    const float cosAngle = rA.Dot(rB);
    float limitBias;
    if (sinAngle < 0.0f)
    {
        // Cosine falls as the turn grows either way from zero, so a larger cosine means within the
        // limit.
        if (cosAngle >= cosLower)
            return;
        limitBias = BiasFactor * (cosLower * sinAngle - sinLower * cosAngle);
    }
    else
    {
        if (cosAngle >= cosUpper)
            return;
        // The bracket is the sine of the angle past the limit: at 40 degrees it is about 0.174, so
        // the bias is about 2.6 and B turns back at that rate relative to A.
        limitBias = BiasFactor * (cosUpper * sinAngle - sinUpper * cosAngle);
    }
    SolveAngular(hA, limitBias);
}

} // namespace Vo
