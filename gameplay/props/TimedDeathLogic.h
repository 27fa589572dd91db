#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// Destroys its object after a lifetime drawn between "Minimum Time" and "Maximum Time", in
// whichever order the data gives them.
class TimedDeathLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_TimedDeathLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    float minimumTime = 0.0f;
    float maximumTime = 0.0f;
    float lifetime = 0.0f;
    float age = 0.0f;
};
