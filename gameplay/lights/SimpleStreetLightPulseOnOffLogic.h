#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

class Light;

// A light that breathes: its intensity follows a sine between 0.125 and 1.125 times the
// authored intensity, period 2 pi seconds, from a random phase so that neighbours differ.
class SimpleStreetLightPulseOnOffLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_SimpleStreetLightPulseOnOffLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;
    void VOnDevPauseBegin() override;

    float baseIntensity = 0.0f;
    float phase = 0.0f;

private:
    Light* GetLight() const;
};
