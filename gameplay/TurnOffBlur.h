#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// Keeps the speed blur of the current camera off: every frame it sets the blur amount of the
// chase camera on the object the graphics system viewed through last to 0. It lives with the
// cameras it reaches into rather than with the renderer, which does not know them.
class TurnOffBlur : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_TurnOffBlur;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VUpdate(float dt) override;
};
