#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// The fuse of a mortar's projectile: it blows up on its first contact with anything once
// "Timer Min" has passed, or when "Timer Max" passes untouched.
class MortarMineLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_MortarMineLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // Gibs, the explosion and its sound; the projectile is destroyed.
    void ExplodeMortarMine();

    float timerMin = 0.0f;
    float timerMax = 0.0f;
    float timer = 0.0f;
};
