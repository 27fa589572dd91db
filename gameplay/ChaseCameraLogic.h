#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

// The chase camera behind the car. So far it holds only its blur amount, the smoothed 0..1
// speed factor from which it will blend its field of view; it gets its behaviour with the
// cameras.
class ChaseCameraLogic : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_ChaseCameraLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VActivate() override {}
    void VDeactivate() override {}

    float blurAmount = 0.0f;
};
