#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

namespace Hx
{
class IMessage;
} // namespace Hx

// A two-storey garage that sends out a gun humvee from each floor when the watched car comes
// within its spawn distance. It fires once; a player reset or the editor's "Reset Trigger"
// arms it again.
class GarageLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_GarageLogic;

    enum State : int
    {
        StateArmed = 0,
        StateSpawned = 2,
    };

    GarageLogic() = default;
    ~GarageLogic() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    // Without the flag it also listens for player resets.
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    void OnPlayerReset(Hx::IMessage* message);

    float spawnDistance = 60.0f;
    int state = StateArmed;

private:
    bool subscribed = false;
    // A garage whose humvee blueprint is missing says so once.
    bool reportedMissingHumvee = false;
};
