#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>

// Plays its event once each time the player car (the object named "Car") comes within its
// radius, and keeps the car's engine revs on its own sound object every frame, so the sound
// can follow the engine. It posts on its object's sound object, so the object needs a
// Phantom as well.
class OneShotRadiusAudioLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_OneShotRadiusAudioLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    std::string eventName;
    // World units; 0 keeps the component silent.
    float radius = 0.0f;

private:
    bool inside = false;
};
