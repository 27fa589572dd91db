/*
 * Places a saw from a sine of its own clock, so its position follows from the start, the direction
 * and the time, not from the frame before. VInitialize records the start and the rest orientation.
 * When dev pause begins the saw returns to both; paused frames take a new start from the
 * transform, and the end of the pause takes the new orientation and restarts the clock. The strip
 * that shows the path is a separate object held by handle, made on initialization or activation
 * and destroyed on deactivation.
 */
#include "gameplay/hazards/BackAndForthSawLogic.h"

#include "gameplay/hazards/HazardBody.h"
#include "gameplay/hazards/SawAxis.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

#include <cmath>

namespace
{
constexpr const char* TweakStep = " step = 0.05 ";
} // namespace

void BackAndForthSawLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&rotSpeed, "RotSpeed", TweakStep);
    visitor->VVisitInt(&rotAxis, "RotAxis", nullptr);
    visitor->VVisitFloat(&moveExtents, "MoveExtents", TweakStep);
    visitor->VVisitFloat(&moveSpeedMultiplier, "MoveSpeedMultiplier", TweakStep);
}

void BackAndForthSawLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(rotSpeed, "RotSpeed", "Float");
    // The value passes through an unsigned copy that starts from the current axis; the checked
    // result is what later picks a matrix column.
    unsigned axis = static_cast<unsigned>(rotAxis);
    stream->Serialize(axis, "RotAxis", "Integer");
    rotAxis = SawAxis::Checked(static_cast<int>(axis), axisReported, "BackAndForthSawLogic");
    stream->Serialize(moveExtents, "MoveExtents", "Float");
    stream->Serialize(moveSpeedMultiplier, "MoveSpeedMultiplier", "Float");
}

void BackAndForthSawLogic::VInitialize(int)
{
    if (!owner)
        return;
    initialized = true;
    // VReflect exposes the axis as a plain integer, so it is checked again before it is used as a
    // column index.
    rotAxis = SawAxis::Checked(rotAxis, axisReported, "BackAndForthSawLogic");
    Hx::Transform& transform = owner->GetTransform();
    startPosition = transform.GetPos();
    restOrientation = transform.GetOrient();
    Vo::BodyRigid* body = HazardBody::Of(owner);
    moveDirection = body ? body->GetOrientation().GetColumn(1) : restOrientation.GetColumn(1);
    if (body && Hx::GameStateManager_::GetCurrentMode() != Hx::ActivationDevPause)
        body->SetAngularVelocity(restOrientation.GetColumn(rotAxis) * rotSpeed);
    time = 0.0f;
    // A strip that still exists is kept, so a second call does not lay another over it.
    if (!path.get())
        CreatePath();
}

void BackAndForthSawLogic::CreatePath()
{
    Hx::GameObject* object = G::Factory ? G::Factory->CreateObject("saw_path") : nullptr;
    if (!object)
    {
        if (!pathReported)
        {
            pathReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "BackAndForthSawLogic::VInitialize",
                           "no blueprint \"saw_path\"");
        }
        return;
    }
    object->Initialize(0);
    path = object->GetHandle();
    PlacePath();
}

void BackAndForthSawLogic::PlacePath()
{
    Hx::GameObject* object = path.getNonConst();
    if (!object || !owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3& scale = transform.GetScale();
    Hx::Transform& strip = object->GetTransform();
    strip.SetPos(transform.GetPos());
    // The length covers the blade and its travel: a Y scale of 2 and extents of 10 give 1.25 * 2 +
    // 10 = 12.5.
    strip.SetScale(Hx::Vec3(0.125f * scale.x, 1.25f * scale.y + moveExtents, 0.01f));
    strip.SetOrient(transform.GetOrient());
}

void BackAndForthSawLogic::VUpdate(float dt)
{
    Vo::BodyRigid* body = HazardBody::Of(owner);
    if (!body)
    {
        if (!bodyReported)
        {
            bodyReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "BackAndForthSawLogic::VUpdate",
                           "the saw has no rigid body");
        }
        return;
    }
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
    {
        // The saw may be moved while paused, so its present place becomes the centre of the swing
        // and the strip follows.
        startPosition = owner->GetTransform().GetPos();
        moveDirection = body->GetOrientation().GetColumn(1);
        PlacePath();
        return;
    }
    // The one sine drives both place and spin. With a multiplier of 2 and extents of 4, s is 1 at
    // about 0.785 s, which is 4 out at full spin, and -1 at about 2.356 s, which is 4 to the other
    // side with the spin reversed. The spin passes through zero as the blade crosses its start.
    const float s = std::sin(moveSpeedMultiplier * time);
    body->SetAngularVelocity(body->GetOrientation().GetColumn(rotAxis) * (rotSpeed * s));
    const Hx::Vec3 at = startPosition + moveDirection * (moveExtents * s);
    body->SetPosition(at);
    body->SetSavedPosition(at);
    // Advanced after use, so the first frame has s = 0 and finds the saw at its start.
    time += dt;
}

void BackAndForthSawLogic::VOnDevPauseBegin()
{
    if (!owner)
        return;
    owner->GetTransform().SetOrient(restOrientation);
    time = 0.0f;
    moveDirection = restOrientation.GetColumn(1);
    if (Vo::BodyRigid* body = HazardBody::Of(owner))
    {
        body->SetAngularVelocity(Hx::Vec3());
        // Paused frames read the direction of travel from the body, so the body must be back at
        // rest first; otherwise the angle the blade had reached could tilt the path.
        body->SetOrientation(Hx::Quat::FromMtx33(restOrientation));
        body->SetPosition(startPosition);
        body->SetSavedPosition(startPosition);
    }
    owner->GetTransform().SetPos(startPosition);
}

void BackAndForthSawLogic::VOnDevPauseEnd()
{
    if (!owner)
        return;
    // A turn made during the pause becomes the new rest orientation.
    restOrientation = owner->GetTransform().GetOrient();
    if (Vo::BodyRigid* body = HazardBody::Of(owner))
        body->SetAngularVelocity(restOrientation.GetColumn(rotAxis) * rotSpeed);
    time = 0.0f;
}

// Does nothing until VInitialize has run with an owner, which makes the first strip itself.
void BackAndForthSawLogic::VOnActivate()
{
    // Switched on again after a switch-off took its strip away: the strip shows again.
    if (initialized && !path.get())
        CreatePath();
}

void BackAndForthSawLogic::VOnDeactivate()
{
    if (Hx::GameObject* object = path.getNonConst())
        object->Destroy();
    // Cleared so that VOnActivate finds no strip and makes a new one.
    path = Hx::GameObjectHandle();
}
