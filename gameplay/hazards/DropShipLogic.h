#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>

namespace Hx
{
class IMessage;
}

// A drop point (the owner) that a ship flies over along the owner's Y axis when the car comes
// near, letting go of a block that brakes and falls so that it lands on the point exactly "Ship
// Delay Time" after the trigger, where a "ShardShockwave" goes off. The point glows while the
// ship comes in. It re-arms once the car has stayed beyond "Reset Distance" for "Reset Time",
// or at a checkpoint reset. The block's body and the shockwave do the damage.
class DropShipLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_DropShipLogic;
    static constexpr float Gravity = 25.0f;

    enum DropShipState : int
    {
        Armed = 0,
        Carrying = 1,
        Dropping = 2,
        Landed = 3,
        Resetting = 4,
    };

    DropShipLogic() = default;
    ~DropShipLogic() override;
    DropShipLogic(const DropShipLogic&) = delete;
    DropShipLogic& operator=(const DropShipLogic&) = delete;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    void Reset();

    std::string blockName;
    std::string shipName;
    float blockOffset = 0.0f;
    Hx::Vec3 shipOffset;
    float triggerDistance = 0.0f;
    float resetDistance = 0.0f;
    float resetTime = 0.0f;
    float shipHeight = 0.0f;
    float shipSpeed = 0.0f;
    float shipDelayTime = 0.0f;
    float maxAlpha = 0.0f;
    Hx::GameObjectHandle block;
    Hx::GameObjectHandle ship;
    float glow = 0.0f;
    DropShipState state = Armed;
    float resetTimer = 0.0f;
    float brake = 0.0f;
    float releaseDistance = 0.0f;

private:
    // Data faults, each reported once per drop point.
    enum Fault : unsigned
    {
        FaultNoBlock = 1,
        FaultNoShip = 2,
        FaultBlockLost = 4,
    };

    void OnPlayerReset(Hx::IMessage* message);
    void Launch();
    void Fall(float dt);
    void Land(float height);
    void GlowRise(float dt);
    void GlowFall(float dt);
    void ShowGlow(float alpha, bool shown);
    void Abandon(Fault fault, const char* text);

    bool subscribed = false;
    unsigned reported = 0;
};
