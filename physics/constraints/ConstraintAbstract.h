#pragma once
#include "hexmoor/objects/IntrusiveList.h"
#include "physics/constraints/ConstraintNode.h"

namespace Vo
{

class BodyRigid;

// A joint between two rigid bodies, solved by sequential impulses: the physics system runs
// Solve of every constraint in its list ten times per pass. A constraint sits in the lists of
// both its bodies; the first of them to deactivate deletes it.
class ConstraintAbstract
{
public:
    // The row of one solved direction: linear and angular part for A, then for B.
    using Row = float[12];

    ConstraintAbstract(BodyRigid* a, BodyRigid* b);
    virtual ~ConstraintAbstract() = default;
    ConstraintAbstract(const ConstraintAbstract&) = delete;
    ConstraintAbstract& operator=(const ConstraintAbstract&) = delete;

    // One sweep of this constraint. Neither kind uses the time step.
    virtual void Solve(float dt) = 0;

    BodyRigid* GetBodyA() const { return nodeInB.other; }
    BodyRigid* GetBodyB() const { return nodeInA.other; }
    // Into the lists of the bodies that are set, and out of them again.
    void LinkToBodies();
    void UnlinkFromBodies();

    // Drives the row's relative velocity to minus the bias with one impulse, without
    // clamping or accumulation. Nothing happens when the row has no effective mass.
    static void SolveConstraintRow(const Row row, BodyRigid* b, BodyRigid* a, float bias);

    // In body B's list: the other body is A.
    ConstraintNode nodeInB;
    // In body A's list: the other body is B.
    ConstraintNode nodeInA;
    // The physics system's list.
    Hx::IntrusiveLink<ConstraintAbstract> systemLink;
};

using ConstraintList = Hx::IntrusiveList<ConstraintAbstract, &ConstraintAbstract::systemLink>;

} // namespace Vo
