#pragma once
#include "LoudMultiplayer.pb.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <cstdint>
#include <string>

namespace Vo
{

// Sits on the player's car: 15 times a second it packs the car's position, axes and scale into
// a record and queues it with the LAN manager, which sends it to the other copies while a race
// runs. The receivers make their remote car from the dummy blueprint it names.
class NetControllerComponent : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_NetControllerComponent;
    static constexpr float SendInterval = 1.0f / 15.0f;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    void SendState();

    uint32_t objectId = 0;
    std::string dummyBlueprint;
    LoudMultiplayer::ObjectData record;
    float sendTimer = 0.0f;
    uint16_t counter = 0;
};

} // namespace Vo
