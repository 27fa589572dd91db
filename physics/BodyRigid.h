#pragma once
#include "hexmoor/Component.h"
#include "hexmoor/ComponentID.h"

namespace Vo
{

// The rigid-body component. Only its type stands so far, so that objects and scripts can
// tell a body from other components; the body joins no system yet.
class BodyRigid : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_BodyRigid;

    int VGetID() override { return Hx::CID_BodyRigid; }
    unsigned VGetVersion() override { return 0; }
    void VActivate() override {}
    void VDeactivate() override {}
};

} // namespace Vo
