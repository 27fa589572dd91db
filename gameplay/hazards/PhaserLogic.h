#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

namespace Hx
{
class IMessage;
} // namespace Hx

namespace Vo
{

// A shot that flies straight along its own Z axis and bursts into a "PhaserExplosion" on the
// first thing its path meets, never on the collider of whoever fired it. Shots go with the
// humvees at a player reset, and a shot that meets nothing for MaxFlightTime is let go.
class PhaserLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_PhaserLogic;
    static constexpr float MaxFlightTime = 10.0f;

    PhaserLogic() = default;
    ~PhaserLogic() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    // Without the flag it listens for player resets.
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    void OnPlayerReset(Hx::IMessage* message);

    float speed = 0.0f;
    // Whoever fired it, set before the shot is initialised. A handle, not its collider: the
    // shooter may be wrecked and gone while the shot flies, and its collider's memory then
    // taken by another that the shot must not pass through.
    Hx::GameObjectHandle shooter;
    float flightTime = 0.0f;

private:
    bool subscribed = false;
};

} // namespace Vo
