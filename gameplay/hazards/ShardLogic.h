#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

// One shard of a shard building: launched, it moves out along its Y axis for a second and hovers
// spinning; fired, it flies along its own Z axis, turning toward its target, until it crosses the
// ground plane through the target point nose first, where it stops, sets off a "ShardShockwave"
// in place of its "ShardTarget" marker and removes the marker. Its body does the damage.
class ShardLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_ShardLogic;

    enum ShardState : int
    {
        Idle = 0,
        Rising = 1,
        Homing = 2,
        Done = 3,
    };

    ShardLogic() = default;
    ~ShardLogic() override;
    ShardLogic(const ShardLogic&) = delete;
    ShardLogic& operator=(const ShardLogic&) = delete;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    void Launch(float flightSpeed, float flightTurnRate);
    void Fire(const Hx::Vec3& target, const Hx::Vec3& normal, const Hx::GameObjectHandle& targetMarker);
    void Reset();

    ShardState state = Idle;
    Hx::Vec3 targetPoint;
    Hx::Vec3 targetNormal;
    Hx::Vec3 riseDirection;
    float timer = 0.0f;
    float speed = 0.0f;
    float turnRate = 0.0f;
    float spinSpeed = 0.0f;
    Hx::GameObjectHandle marker;
    bool impactPosted = false;

private:
    void Arrive();
};
