#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// A glow that always faces the screen and breathes: its scale and its mesh's glow run between
// their least and greatest values, quickest through the middle and slowest at the ends.
class ScalePulseLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_ScalePulseLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // The phase, 0..1.
    float tVal = 0.0f;
    float minScale = 0.0f;
    float maxScale = 0.0f;
    float minBrightness = 0.0f;
    float maxBrightness = 0.0f;
    // The phase is rising.
    bool tInc = true;
    float speed = 0.0f;
};
