#pragma once
#include "hexmoor/Component.h"

namespace Vo
{

// The base of the ten collider components. So far a collider joins no system: it only
// keeps what it derives from its object's transform when asked to update it.
class ColliderAbstract : public Hx::Component
{
public:
    unsigned VGetVersion() override { return 0; }
    void VActivate() override {}
    void VDeactivate() override {}

    // Refreshes the collider's copy of its object's pose.
    virtual void UpdateTransform() {}
};

} // namespace Vo
