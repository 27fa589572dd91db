/*
 * Ties a joint into its bodies' lists and applies the impulse of one row. The constructor only
 * records the bodies; LinkToBodies puts the embedded nodes into their lists, so the joint must
 * stay alive until UnlinkFromBodies. SolveConstraintRow needs both bodies non-null and writes
 * straight into their velocities, which the next row then reads.
 */
#include "physics/constraints/ConstraintAbstract.h"

#include "physics/BodyRigid.h"

namespace Vo
{

ConstraintAbstract::ConstraintAbstract(BodyRigid* a, BodyRigid* b)
{
    nodeInB.other = a;
    nodeInA.other = b;
}

void ConstraintAbstract::LinkToBodies()
{
    nodeInA.constraint = this;
    nodeInB.constraint = this;
    if (BodyRigid* a = GetBodyA())
        a->LinkConstraint(&nodeInA);
    if (BodyRigid* b = GetBodyB())
        b->LinkConstraint(&nodeInB);
}

void ConstraintAbstract::UnlinkFromBodies()
{
    if (BodyRigid* a = GetBodyA())
        a->UnlinkConstraint(&nodeInA);
    if (BodyRigid* b = GetBodyB())
        b->UnlinkConstraint(&nodeInB);
}

void ConstraintAbstract::SolveConstraintRow(const Row row, BodyRigid* b, BodyRigid* a, float bias)
{
    const Hx::Vec3 linearA(row[0], row[1], row[2]);
    const Hx::Vec3 angularA(row[3], row[4], row[5]);
    const Hx::Vec3 linearB(row[6], row[7], row[8]);
    const Hx::Vec3 angularB(row[9], row[10], row[11]);
    const float massA = a->GetInverseMass();
    const float massB = b->GetInverseMass();
    const Hx::Mtx33& inertiaA = a->GetWorldInverseInertia();
    const Hx::Mtx33& inertiaB = b->GetWorldInverseInertia();
    const float k = massA * linearA.LengthSq() + massB * linearB.LengthSq() +
                    angularA.Dot(inertiaA * angularA) + angularB.Dot(inertiaB * angularB);
    // Zero when neither body can respond to the row, which would leave a division by zero below.
    if (k == 0.0f)
        return;
    Hx::Vec3& velocityA = a->GetLinearVelocity();
    Hx::Vec3& spinA = a->GetAngularVelocity();
    Hx::Vec3& velocityB = b->GetLinearVelocity();
    Hx::Vec3& spinB = b->GetAngularVelocity();
    // With inverse masses of 1, no angular part, B leaving A at 2 and a bias of 1, k is 2 and
    // lambda -1.5: A gains 1.5, B loses 1.5, and the relative speed becomes -1.
    const float lambda = -(linearA.Dot(velocityA) + angularA.Dot(spinA) + linearB.Dot(velocityB) +
                           angularB.Dot(spinB) + bias) /
                         k;
    velocityA += linearA * (massA * lambda);
    spinA += inertiaA * (angularA * lambda);
    velocityB += linearB * (massB * lambda);
    spinB += inertiaB * (angularB * lambda);
}

} // namespace Vo
