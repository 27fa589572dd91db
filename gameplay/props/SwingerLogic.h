#pragma once
#include "gameplay/props/MovingPropChecks.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

namespace Vo
{
class BodyRigid;
}

// Swings a prop like a pendulum about its second axis: a kick at set-up, then a restoring turn
// toward the rest pose every frame, both only through the body's angular velocity, so the
// physics step carries the prop and the car collides with a moving body. "Initial Offset"
// (0 to 2) picks where in its swing the prop starts, so neighbours can be set out of step.
class SwingerLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_SwingerLogic;

    enum SwingState : int
    {
        StateSetupNeeded = 0,
        StateKickedNegative = 1,
        StateKickedPositive = 2,
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    void Setup();

    float speed = 1.0f;
    float minCosine = 0.5f;
    float initialOffset = 0.0f;
    Hx::Quat rest;
    int state = StateSetupNeeded;

private:
    Vo::BodyRigid* Body();
    void KickPositive(Vo::BodyRigid& body, float kick);
    void KickNegative(Vo::BodyRigid& body, float kick);
    // Values outside the tweak bar's ranges would make acos or the kick meaningless.
    void ClampToRanges();

    MovingPropChecks checks{"SwingerLogic", "swing"};
};
