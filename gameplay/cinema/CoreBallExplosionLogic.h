#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// The ball's last moments, on its material and light: a pulse that brightens both, then the
// explosion and the fall, each a ramp of one of the material's parameters. It runs in play
// only.
class CoreBallExplosionLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CoreBallExplosionLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    float crazyPulseTime = 0.0f;
    float explosionTime = 0.0f;
    float fallTime = 0.0f;
    float timer = 0.0f;
    float baseGlow = 0.0f;
    float baseLightIntensity = 0.0f;
};
