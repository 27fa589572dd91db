#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

namespace Vo
{

// Tags an object with the impact speed above which the player's car is wrecked when it hits
// that object, in place of the car's own threshold. The car's crash check reads it.
class CustomDeathSpeed : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_CustomDeathSpeed;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override {}
    void VDeactivate() override {}

    float deathSpeed = 0.0f;
};

} // namespace Vo
