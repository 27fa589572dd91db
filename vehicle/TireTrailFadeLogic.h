#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// Sits on a skid mark: once its trail has ended it waits, fades the mark's blue to nothing
// and removes the mark.
class TireTrailFadeLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_TireTrailFadeLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // A mark shorter than 2 starts fading at once.
    void StartFade(float trailLength);

    float fadeOutTime = 1.0f;
    float timeBeforeFadeOut = 1.0f;
    bool started = false;
    float elapsed = 0.0f;
};
