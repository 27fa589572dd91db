#pragma once
#include "hexmoor/objects/Component.h"

namespace Hx
{

// The base of components updated every frame by the component manager: activation is
// membership of its update list. Types put their own activation work into VOnActivate and
// VOnDeactivate.
class IUpdateComponent : public Component
{
public:
    // The frame time in seconds, 0 while paused.
    virtual void VUpdate(float dt) = 0;
    virtual void VOnDevPauseBegin() {}
    virtual void VOnDevPauseEnd() {}
    virtual void VOnActivate() {}
    virtual void VOnDeactivate() {}

    void VActivate() override;
    void VDeactivate() override;
};

} // namespace Hx
