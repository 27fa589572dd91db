#pragma once
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// Fades its object's mesh colour from the start colour to the middle one over "FadeInTime",
// then to the end colour by "DeathTime", when the object is destroyed.
class FadeOutLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_FadeOutLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // The colour at that time since the start.
    Hx::Vec4 ColourAt(float time) const;

    Hx::Vec4 startColor;
    Hx::Vec4 middleColor;
    Hx::Vec4 endColor;
    float deathTime = 0.0f;
    float elapsed = 0.0f;
    float fadeInTime = 0.0f;

private:
    bool meshReported = false;
};
