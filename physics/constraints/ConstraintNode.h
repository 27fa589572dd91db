#pragma once

namespace Vo
{

class BodyRigid;
class ConstraintAbstract;

// One entry of a body's list of the constraints that join it, naming the body at the
// joint's other end.
struct ConstraintNode
{
    ConstraintAbstract* constraint = nullptr;
    BodyRigid* other = nullptr;
    ConstraintNode* next = nullptr;
    ConstraintNode* prev = nullptr;
};

} // namespace Vo
