#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>

// Switches a light (and its mesh's glow) on with a pattern: while triggered it plays the
// pattern one character a frame, "1" high and anything else low, then holds the last one;
// untriggered it is low and starts the pattern over.
class FlickerOnHack : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_FlickerOnHack;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    float low = 0.1f;
    float high = 2.0f;
    bool triggered = false;
    float freq = 6.0f;
    std::string flicker = "10101110101";
    int flickerIndex = 0;
};
