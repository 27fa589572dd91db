#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

class Light;
class RenderMesh;

// A failing street lamp: on for a while, then flickering for a while (dropping to dark and
// coming back, holding lit for a random number of frames between drops), and so on. The
// lamp's light intensity and its mesh's glow move together.
class SimpleStreetLightFlickerLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_SimpleStreetLightFlickerLogic;

    enum State : int
    {
        StateOn = 0,
        StateFlickering = 1,
    };
    enum Direction : int
    {
        Rising = 0,
        Falling = 1,
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;
    void VOnDevPauseBegin() override;
    void VOnDevPauseEnd() override;

    float baseIntensity = 0.0f;
    float baseGlow = 0.0f;
    int state = StateOn;
    int direction = Rising;
    float onTime = 0.0f;
    float flickerTime = 0.0f;
    float timer = 0.0f;
    // At least 1: a hold ends in a frame with the chance 1 / (2 x this).
    unsigned flickerModNumber = 1;
    float current = 0.0f;
    float level = 0.0f;
    float period = 0.0f;

private:
    // Takes the lamp as authored as the base of the flicker.
    void Capture(float flickerPeriod);
    void Show(float intensity, float glow);

    bool modReported = false;
};
