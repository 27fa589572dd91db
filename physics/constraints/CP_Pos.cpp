/*
 * Pulls two anchors together by velocity alone: Solve turns them into world axes and passes three
 * rows to SolveConstraintRow, each row seeing the velocities the previous one left.
 */
#include "physics/constraints/CP_Pos.h"

#include "physics/BodyRigid.h"

namespace Vo
{

CP_Pos::CP_Pos(BodyRigid* a, BodyRigid* b, const Hx::Vec3& anchorA, const Hx::Vec3& anchorB)
    : ConstraintAbstract(a, b), anchorA(anchorA), anchorB(anchorB)
{
}

void CP_Pos::Solve(float)
{
    BodyRigid* a = GetBodyA();
    BodyRigid* b = GetBodyB();
    if (!a || !b)
        return;
    const Hx::Vec3 rA = a->GetOrientation() * anchorA;
    const Hx::Vec3 rB = b->GetOrientation() * anchorB;
    const Hx::Vec3 axes[3] = {Hx::Vec3(1, 0, 0), Hx::Vec3(0, 1, 0), Hx::Vec3(0, 0, 1)};
    // Rows change velocities only, so one gap serves the three axes.
    const Hx::Vec3 gap = (b->GetPosition() + rB) - (a->GetPosition() + rA);
    for (const Hx::Vec3& e : axes)
    {
        // As w.Dot(r.Cross(e)) equals w.Cross(r).Dot(e), the row measures how fast B's anchor
        // moves away from A's along e.
        const Hx::Vec3 angularA = -rA.Cross(e);
        const Hx::Vec3 angularB = rB.Cross(e);
        row[0] = -e.x;
        row[1] = -e.y;
        row[2] = -e.z;
        row[3] = angularA.x;
        row[4] = angularA.y;
        row[5] = angularA.z;
        row[6] = e.x;
        row[7] = e.y;
        row[8] = e.z;
        row[9] = angularB.x;
        row[10] = angularB.y;
        row[11] = angularB.z;
        bias = BiasFactor * gap.Dot(e);
        // A gap of 0.01 along e gives a bias of 0.75, closing it at 0.75 per second.
        SolveConstraintRow(row, b, a, bias);
    }
}

} // namespace Vo
