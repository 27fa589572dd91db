/*
 * Moves the owner's body between home and maxDistance by switching its velocity at either end.
 * VInitialize clamps the values and records home before Setup, which relies on both to place the
 * prop and start it; VUpdate then measures the distance out and turns it. Developer pause drops
 * the state back to StateSetupNeeded, so the first running update afterwards goes through Setup
 * again.
 */
#include "gameplay/props/SliderLogic.h"

#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

#include <cmath>

namespace
{
constexpr float MinSpeed = 0.01f;
constexpr float MinDistance = 0.01f;
constexpr float MaxOffset = 2.0f;
} // namespace

void SliderLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&speed, "Speed", " step = 0.05 min = 0.01");
    visitor->VVisitFloat(&maxDistance, "Max Distance", " step = 0.05 min = 0.01");
    visitor->VVisitFloat(&initialOffset, "Initial Offset", " step = 0.05 min = 0.00 max = 2.0");
}

void SliderLogic::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
        return;
    stream->Serialize(speed, "Speed", "Float");
    stream->Serialize(maxDistance, "Max Distance", "Float");
    stream->Serialize(initialOffset, "Initial Offset", "Float");
}

void SliderLogic::VInitialize(int)
{
    ClampToRanges();
    if (owner)
        home = owner->GetTransform().GetPos();
    Setup();
}

void SliderLogic::ClampToRanges()
{
    checks.ClampToRanges({speed, "Speed", MinSpeed, INFINITY},
                         {maxDistance, "Max Distance", MinDistance, INFINITY},
                         {initialOffset, "Initial Offset", 0.0f, MaxOffset});
}

Vo::BodyRigid* SliderLogic::Body()
{
    return checks.Body(owner);
}

void SliderLogic::Setup()
{
    Vo::BodyRigid* body = Body();
    if (!body)
        return;
    // A triangle over the offset: with maxDistance 4, offset 0.5 gives 2 out, 1 gives 4 and 1.5
    // gives 2 again, the last on its way back.
    const float out = (1.0f - std::fabs(1.0f - initialOffset)) * maxDistance;
    const Hx::Vec3 position = home + body->GetOrientation().GetColumn(2) * out;
    owner->GetTransform().SetPos(position);
    body->SetPosition(position);
    body->SetSavedPosition(position);
    if (initialOffset >= 1.0f)
        MoveBack(*body);
    else
        MoveOut(*body);
}

void SliderLogic::MoveOut(Vo::BodyRigid& body)
{
    state = StateMovingOut;
    body.SetVelocity(body.GetOrientation().GetColumn(2) * speed);
}

void SliderLogic::MoveBack(Vo::BodyRigid& body)
{
    state = StateMovingBack;
    body.SetVelocity(body.GetOrientation().GetColumn(2) * -speed);
}

void SliderLogic::VUpdate(float dt)
{
    Vo::BodyRigid* body = Body();
    if (!body)
        return;
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
    {
        // The first paused update brings the prop home; later ones take home from the body, so a
        // prop moved during the pause slides from its new place.
        if (state != StateSetupNeeded)
        {
            state = StateSetupNeeded;
            body->SetPosition(home);
            body->SetSavedPosition(home);
            owner->GetTransform().SetPos(home);
        }
        else
            home = body->GetPosition();
        return;
    }
    if (dt < 0.0001f)
        return;
    if (state == StateSetupNeeded)
    {
        Setup();
        return;
    }
    // The distance along the slide axis only; drift to the side does not count.
    const float out = (body->GetPosition() - home).Dot(body->GetOrientation().GetColumn(2));
    // Testing the state as well keeps an overshoot from turning the prop twice: at 4.1 of 4 it
    // turns back, and at 4.05 a frame later it is already in StateMovingBack.
    if (state == StateMovingOut && out >= maxDistance)
        MoveBack(*body);
    else if (state == StateMovingBack && out <= 0.0f)
        MoveOut(*body);
}
