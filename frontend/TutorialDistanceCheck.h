#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// A place along the tutorial's road: while the car is within its distance, and for at least
// its minimum time after the car came near, it asks the "Tutorial_Display" to show its case.
class TutorialDistanceCheck : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_TutorialDistanceCheck;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 1; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    int tutorialCase = 0;
    float distanceCheck = 0.0f;
    float minTimeToDisplay = 0.0f;
    float displayTimer = 0.0f;
};
