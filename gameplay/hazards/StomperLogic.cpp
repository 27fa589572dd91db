/*
 * Stamps a separate foot object up and down by setting its rigid body's velocity, one timed step
 * of a digit pattern after another. Setting up creates the foot and rewinds the pattern; NextStep
 * then reads a digit and sets the velocity and the light's targets, while VUpdate counts the time
 * and calls EndStep and NextStep when it has run out. The steps share restPosition, the foot's
 * home, and travel, the part of the full reach that the last way down covered and the way up
 * covers again. In developer pause the foot is put back home.
 */
#include "gameplay/hazards/StomperLogic.h"

#include "audio/GhostEngine_.h"
#include "gameplay/hazards/HazardBody.h"
#include "graphics/components/Light.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* TweakDuration = " step = 0.05 min = 0.01";
constexpr int DeveloperPause = 2;
const Hx::Vec4 WaitColor(0.9f, 0.9f, 0.9f, 1.0f);
const Hx::Vec4 DangerRed(1.0f, 0.1f, 0.1f, 1.0f);
const Hx::Vec4 WarningYellow(1.0f, 1.0f, 0.1f, 1.0f);

void PostOn(Hx::GameObject* object, const char* event)
{
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEventByName(event, Hx::GhostEngine_::SoundObjectOf(object));
}
} // namespace

// The foot is an object of its own, made in VInitialize, so it is destroyed here with the stomper.
// With no factory left there is nothing to destroy it through, and the step is skipped.
StomperLogic::~StomperLogic()
{
    if (Hx::GameObject* object = foot.getNonConst(); object && G::Factory)
        G::Factory->DestroyGameObject(object);
}

void StomperLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitButton([](void* stomper) { static_cast<StomperLogic*>(stomper)->Reset(); },
                          "Reset Trigger", this, nullptr);
    visitor->VVisitFloat(&waitDuration, "Wait Duration", TweakDuration);
    visitor->VVisitFloat(&warningDuration, "Warning Duration", TweakDuration);
    visitor->VVisitFloat(&downDuration, "Down Duration", TweakDuration);
    visitor->VVisitFloat(&upDuration, "Up Duration", TweakDuration);
    visitor->VVisitFloat(&maxDistance, "Max Distance", TweakDuration);
}

void StomperLogic::VSerialize(Hx::IStream* stream, unsigned version)
{
    // Only the layout of version 0 is known here; with another version the fields keep the values
    // they had.
    if (version != 0)
        return;
    stream->Serialize(stompPattern, "Stomp Pattern", "String");
    stream->Serialize(waitDuration, "Wait Duration", "Float");
    stream->Serialize(warningDuration, "Warning Duration", "Float");
    stream->Serialize(downDuration, "Down Duration", "Float");
    stream->Serialize(upDuration, "Up Duration", "Float");
    stream->Serialize(maxDistance, "Max Distance", "Float");
    ClampDurations();
}

// A step of no time would move the foot at an infinite speed; such a step is lengthened to the
// shortest the tweak bar allows, with one report per stomper.
void StomperLogic::ClampDurations()
{
    bool clamped = false;
    // The test is a negated >= so that a NaN, which fails the comparison, is raised to MinDuration
    // as well.
    for (float* duration : {&waitDuration, &warningDuration, &downDuration, &upDuration})
        if (!(*duration >= MinDuration))
        {
            *duration = MinDuration;
            clamped = true;
        }
    if (clamped && !durationsReported)
    {
        durationsReported = true;
        Debug::Warning(2, __FILE__, __LINE__, "StomperLogic::VSerialize",
                       "a step duration below %g s was raised to %g s", MinDuration, MinDuration);
    }
}

void StomperLogic::VInitialize(int)
{
    if (!G::Factory || !owner)
        return;
    // A second call keeps a foot that still exists and just rewinds it, so no second foot is made.
    if (!foot.get())
        if (Hx::GameObject* object = G::Factory->CreateObject("stomper_foot"))
        {
            object->Initialize(0);
            foot = object->GetHandle();
        }
    Reset();
}

void StomperLogic::Reset()
{
    progress = 0.0f;
    travel = maxDistance;
    targetColor = currentColor = Hx::Vec4(1.0f, 1.0f, 1.0f, 1.0f);
    targetStrength = strength = 1.0f;
    patternIndex = 0;
    NextStep();
    PlaceFoot();
}

// Puts the foot at home with the owner's turn and scale: an unturned owner at height 10 with a Z
// scale of 2 gives a foot at height 8. The body is given the pose as well as the transform, so
// that the two agree.
void StomperLogic::PlaceFoot()
{
    Hx::GameObject* object = foot.getNonConst();
    if (!object || !owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Mtx33 orientation = transform.GetOrient();
    const Hx::Vec3 scale = transform.GetScale();
    restPosition = transform.GetPos() - orientation.GetColumn(2) * scale.z;
    Hx::Transform& footTransform = object->GetTransform();
    footTransform.SetPos(restPosition);
    footTransform.SetOrient(orientation);
    footTransform.SetScale(scale);
    if (Vo::BodyRigid* body = HazardBody::Of(object))
    {
        body->SetPosition(restPosition);
        body->SetSavedPosition(restPosition);
        body->SetOrientation(Hx::Quat::FromMtx33(orientation));
    }
}

// Starts the step at patternIndex and leaves the index on the one after it. A velocity set here
// has to serve for the whole step, since VUpdate sets none.
void StomperLogic::NextStep()
{
    Hx::GameObject* object = foot.getNonConst();
    if (!object)
        return;
    progress = 0.0f;
    const int length = static_cast<int>(stompPattern.size());
    if (patternIndex >= length)
    {
        // Nothing to read: the stomper stands still in a step that never ends.
        step = -1;
        if (!patternReported)
        {
            patternReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "StomperLogic::NextStep", "\"Stomp Pattern\" is empty");
        }
        return;
    }
    // '2' becomes 2. A character outside '0' to '3' falls to the default case below; StepDuration
    // then gives 0, so VUpdate starts no further step until Reset.
    step = stompPattern[static_cast<size_t>(patternIndex)] - '0';
    Vo::BodyRigid* body = HazardBody::Of(object);
    const Hx::Mtx33& footOrient = object->GetTransform().GetOrient();
    const Hx::Vec3 down = footOrient.GetColumn(2) * -1.0f;
    const float reach = object->GetTransform().GetScaleZ() * maxDistance;
    switch (step)
    {
    case StepWait:
        targetColor = WaitColor;
        targetStrength = 0.0f;
        HazardBody::Stop(body);
        break;
    case StepWarning:
        warningTimer = 0.0f;
        HazardBody::Stop(body);
        PostOn(object, "Play_Stomper_Warning");
        break;
    case StepDown:
    {
        targetColor = DangerRed;
        targetStrength = 7.0f;
        Vo::RayCastHit hit;
        Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
        // The ray is as long as the full reach, so travel is a fraction of it, and 1 when nothing
        // is hit. With a Z scale of 2 and maxDistance 5 the reach is 10; a hit at 0.6 with a
        // downDuration of 0.5 s gives 6 units at 12 units a second.
        travel = physics && physics->RayCastStatic(restPosition, down * reach, hit) ? hit.t : 1.0f;
        // Timed to meet the ground exactly as the step ends.
        if (body)
            body->SetVelocity(down * (travel * reach / downDuration));
        break;
    }
    case StepUp:
        targetColor = DangerRed;
        // Covers the distance of the last way down in the other direction, so travel must still
        // hold its value: 6 units in an upDuration of 2 s make 3 units a second.
        if (body)
            body->SetVelocity(down * (-reach * travel / upDuration));
        break;
    default:
        if (!patternReported)
        {
            patternReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "StomperLogic::NextStep",
                           "\"Stomp Pattern\" holds '%c', not a step 0 to 3; the stomper stops there",
                           stompPattern[static_cast<size_t>(patternIndex)]);
        }
        break;
    }
    // After the last digit the index returns to the first: with "0123" it goes from 3 to 4 and at
    // once to 0.
    if (++patternIndex >= length)
        patternIndex -= length;
}

// Closes the step still held in step, so it has to run before NextStep overwrites that. A step
// ends on the first frame past its time, so the foot can overshoot a little; setting it home after
// a rise keeps this from adding up round after round.
void StomperLogic::EndStep()
{
    Hx::GameObject* object = foot.getNonConst();
    Vo::BodyRigid* body = HazardBody::Of(object);
    if (step == StepDown)
    {
        HazardBody::Stop(body);
        PostOn(object, "Play_Stomper_Stomp");
    }
    else if (step == StepUp && body)
    {
        // Home exactly, whatever the frames' rounding left over.
        body->SetPosition(restPosition);
        body->SetSavedPosition(restPosition);
        HazardBody::Stop(body);
    }
}

// Zero stands for a step without end. VUpdate tests for it before dividing by the duration.
float StomperLogic::StepDuration() const
{
    switch (step)
    {
    case StepWait:
        return waitDuration;
    case StepWarning:
        return warningDuration;
    case StepDown:
        return downDuration;
    case StepUp:
        return upDuration;
    default:
        return 0.0f;
    }
}

void StomperLogic::VUpdate(float dt)
{
    if (Hx::GameStateManager_::GetCurrentMode() == DeveloperPause)
    {
        // Repeated on each paused frame, so the foot follows when the owner is moved, turned or
        // scaled.
        PlaceFoot();
        return;
    }
    Hx::GameObject* object = foot.getNonConst();
    if (dt < 0.0001f || !object)
        return;
    if (const float duration = StepDuration(); duration > 0.0f)
    {
        // progress is the part of the step done: 0.02 s of a 0.5 s step adds 0.04. NextStep sets
        // it back to 0, so time past the end is dropped and a frame ends at most one step.
        progress += dt / duration;
        if (step == StepWarning)
        {
            warningTimer += dt;
            // 30 radians a second make about 4.8 flashes a second; the light is red at a = 0 and
            // yellow at a = 1.
            const float a = std::sin(30.0f * warningTimer);
            targetColor = DangerRed * (1.0f - a) + WarningYellow * a;
        }
        if (progress > 1.0f)
        {
            EndStep();
            NextStep();
        }
    }
    // Both blends go by frames, not seconds. The colour covers 95% of the gap in one frame, the
    // strength 5%: from 0 towards 7 it goes to 0.35 and then to 0.6825.
    currentColor = targetColor * 0.95f + currentColor * 0.05f;
    strength = targetStrength * 0.05f + strength * 0.95f;
    if (auto* light = static_cast<Light*>(object->GetComponent(Light::ComponentId)))
        light->SetColor(currentColor.x, currentColor.y, currentColor.z, strength);
}
