#pragma once
#include "hexmoor/objects/Component.h"

namespace Vo
{

// The base of the car's controllers: components that the physics system steps once per pass,
// after the integration and before the collision detection, while they are active.
class ControllerAbstract : public Hx::Component
{
public:
    void VActivate() override;
    void VDeactivate() override;

    // The fixed-step update, with the physics system's step.
    virtual void VUpdate(float step) = 0;
    // Called by the physics system's debug drawing, with the fixed step.
    virtual void DebugDraw(float step) {}
};

} // namespace Vo
