#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// While active, takes heat off the player's car as fast as boosting adds it, keeps the car's
// lines pulsing green and makes the HUD pulse between white and yellow.
class CarCooler : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CarCooler;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 1; }
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // The glow of the car's line pulse.
    float intensity = 45.0f;
};
