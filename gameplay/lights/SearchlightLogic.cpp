/*
 * Runs a rest and a swing in turn on one shared timer: VUpdate adds the frame time and, once the
 * current state's limit is passed, calls ChooseTarget to leave a rest or StartRest to leave a
 * swing. Targets are drawn about the stored rest orientation, so VInitialize has to take that from
 * the owner first. The orientation is written in AimAt alone, which both states and the dev pause
 * go through.
 */
#include "gameplay/lights/SearchlightLogic.h"

#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/math/Mtx44.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <cmath>

namespace
{
constexpr const char* TweakStep = " step = 0.05";
} // namespace

void SearchlightLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&maxAngle, "max_angle_", TweakStep);
    visitor->VVisitFloat(&interpolationTime, "interpolation_time_", TweakStep);
    visitor->VVisitFloat(&restTime, "rest_time_", TweakStep);
}

void SearchlightLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(maxAngle, "max_angle_", "Float");
    stream->Serialize(interpolationTime, "interpolation_time_", "Float");
    stream->Serialize(restTime, "rest_time_", "Float");
}

void SearchlightLogic::VInitialize(int)
{
    if ((maxAngle == 0.0f || interpolationTime == 0.0f || restTime == 0.0f) && !zeroReported)
    {
        zeroReported = true;
        Debug::Warning(2, __FILE__, __LINE__, "SearchlightLogic",
                       "searchlight \"%s\": \"max_angle_\", \"interpolation_time_\" and \"rest_time_\" must "
                       "not be 0; a 0 one has no random range and its step is skipped",
                       owner ? owner->GetBlueprintName().c_str() : "");
    }
    if (owner)
        restOrientation = owner->GetTransform().GetOrient();
    // Both ends hold the rest axis, because the first ChooseTarget copies `to` into `from` before
    // it draws a new target.
    from = to = restOrientation.GetColumn(2);
    timer = 0.0f;
    state = Resting;
}

void SearchlightLogic::AimAt(const Hx::Vec3& direction)
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    Hx::GameObject* camera = graphics ? graphics->GetCameraObject().getNonConst() : nullptr;
    if (!owner || !camera)
        return;
    Hx::Transform& transform = owner->GetTransform();
    Hx::Vec3 c = camera->GetTransform().GetPos();
    // Brings the camera into the parent's space, the one the owner's local position is in;
    // otherwise the subtraction below would mix two spaces.
    if (Hx::GameObject* parent = owner->GetParent())
        c = parent->GetTransform().GetWorld().InverseAffine() * c;
    Hx::Vec3 side = direction.Cross(c - transform.GetLocalPos());
    if (side.Length() < 0.0001f)
        return;
    side.NormalizeThis();
    transform.SetOrient(Hx::Mtx33(side, direction.Cross(side), direction));
}

void SearchlightLogic::StartRest()
{
    // Starting at or below zero lengthens the rest by up to a fifth: with restTime 2 the timer
    // starts between -0.4 and 0, so the rest lasts 2 to 2.4 seconds.
    timer = RandomFloat(0.0f, -0.2f * restTime);
    state = Resting;
}

void SearchlightLogic::ChooseTarget()
{
    timer = RandomFloat(0.0f, -0.2f * interpolationTime);
    from = to;
    state = Swinging;
    // Converted from degrees to radians. A tilt of 30 degrees with heading 0 gives v = (0, -0.5,
    // 0.866), which is of unit length as AimAt needs.
    const float tilt = RandomFloat(0.0f, maxAngle) * 0.017453292f;
    const float heading = std::fmod(RandomRawFloat(), 6.283185f);
    const float s = std::sin(tilt);
    // (0, -sin tilt, cos tilt) turned about Z by the heading.
    const Hx::Vec3 v(s * std::sin(heading), -s * std::cos(heading), std::cos(tilt));
    to = restOrientation * v;
}

void SearchlightLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    const Hx::Vec3 axis = owner->GetTransform().GetOrient().GetColumn(2);
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
    {
        AimAt(axis);
        return;
    }
    timer += dt;
    if (state == Resting)
    {
        AimAt(axis);
        if (timer > restTime)
            ChooseTarget();
        return;
    }
    if (timer > interpolationTime)
    {
        StartRest();
        return;
    }
    // Guards the division below; a zero time gets this far when the timer is not above zero, as in
    // a frame with dt 0.
    if (interpolationTime == 0.0f)
        return;
    const float t = timer / interpolationTime;
    const Hx::Vec3 blend = from * (1.0f - t) + to * t;
    // Opposite directions cancel to nothing halfway, and a zero vector has no direction to
    // normalise, so the beam holds for that frame.
    if (blend.LengthSq() > 0.0f)
        AimAt(blend.Normalize());
}

void SearchlightLogic::VOnDevPauseBegin()
{
    AimAt(restOrientation.GetColumn(2));
}

void SearchlightLogic::VOnDevPauseEnd()
{
    if (owner)
        restOrientation = owner->GetTransform().GetOrient();
}
