#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// Sits on a burning jet torn from the wreck: pushes the piece along its own Z axis with a
// thrust of 50 and keeps its flame at full power.
class DeadJetLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_DeadJetLogic;
    static constexpr float Thrust = 50.0f;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VUpdate(float dt) override;
};
