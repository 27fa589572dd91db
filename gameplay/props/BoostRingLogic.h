#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

class CarLogic;

// A ring the car flies through: within the pull radius the car is drawn toward the ring's axis
// (its local Y); crossing the ring's plane near the axis pushes it on through for a short
// boost, opens its wings, takes heat away and flashes its lines. The ring then rests before it
// can boost again. A "ring_spinner" child turns one step each frame.
class BoostRingLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_BoostRingLogic;

    enum State : int
    {
        StateArmed = 0,
        StateBoosting = 1,
        StateCoolingDown = 2,
    };

    BoostRingLogic() = default;
    ~BoostRingLogic() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    State state = StateArmed;
    float timer = 0.0f;
    float coolDownTime = 0.5f;
    float boostStrength = 0.0f;
    float passHalfThickness = 0.5f;
    float boostTime = 0.1f;
    float pullRadius = 1.5f;
    float pullStrength = 5.0f;
    float heatHealed = 0.0f;
    Hx::GameObjectHandle spinner;
    Hx::Vec3 boostDirection;

private:
    // A car without a body is reported once a ring, not every frame.
    bool reportedNoBody = false;

    void PullTowardAxis(CarLogic& car, const Hx::Vec3& local, float dt);
    void OnCarPassed(CarLogic& car, float dt);
    void ApplyBoostImpulse(CarLogic& car, float dt);
    void TurnSpinner(float angle);
};
