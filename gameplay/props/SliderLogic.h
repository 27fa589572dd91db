#pragma once
#include "gameplay/props/MovingPropChecks.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

namespace Vo
{
class BodyRigid;
}

// Slides a prop back and forth along its third axis between its home and "Max Distance" out,
// through its body's velocity alone: the velocity is set only at the turns and the physics
// step carries the prop, so the car meets a moving body. "Initial Offset" (0 to 2) picks the
// start: 0 and 2 at home moving out, 1 at the far end moving back.
class SliderLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_SliderLogic;

    enum SlideState : int
    {
        StateSetupNeeded = 0,
        StateMovingOut = 1,
        StateMovingBack = 2,
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    void Setup();

    float speed = 1.0f;
    float maxDistance = 1.0f;
    float initialOffset = 0.0f;
    Hx::Vec3 home;
    int state = StateSetupNeeded;

private:
    Vo::BodyRigid* Body();
    void MoveOut(Vo::BodyRigid& body);
    void MoveBack(Vo::BodyRigid& body);
    // A range of 0 or less would turn the prop every frame; a speed of 0 would never turn it.
    void ClampToRanges();

    MovingPropChecks checks{"SliderLogic", "slide"};
};
