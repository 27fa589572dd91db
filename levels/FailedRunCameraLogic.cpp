/*
 * Runs a state machine, one step per VUpdate, that shows the stored failed runs through the
 * owner's camera. A show passes through capture, restart, find car, show and follow; when its run
 * ends, the loop wait picks the next run and captures again. A car lost while its run still plays
 * leads back to capture once the manager has a car again, this time without restarting the
 * replays. SetTarget stores the car's handle, Reset cuts the camera behind it and UpdateFollow
 * then moves it step by step, both placing it through PlaceCamera.
 */
#include "levels/FailedRunCameraLogic.h"

#include "gamecore/CurrentCarName.h"
#include "gameplay/cameras/CameraVectors.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/ReplayManager_.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"
#include "vehicle/CarLogic.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace Vo
{

namespace
{

constexpr const char* TweakStep = "step = 0.05";
const Hx::Vec3 WorldUp(0.0f, 0.0f, 1.0f);
// While no replay stands the view widens by this many degrees per second.
constexpr float WidenRate = 10.0f;

} // namespace

void FailedRunCameraLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&leashDistance, "Leash Distance", TweakStep);
    visitor->VVisitFloat(&cameraHeight, "Camera Height", TweakStep);
    visitor->VVisitFloat(&targetHeight, "Target Height", TweakStep);
    visitor->VVisitFloat(&slowCameraFov, "Slow Camera FoV", TweakStep);
    visitor->VVisitFloat(&fastCameraFov, "Fast Camera FoV", TweakStep);
    visitor->VVisitFloat(&fadeSpeed, "Fade Speed", TweakStep);
    visitor->VVisitFloat(&initialWaitTime, "Initial Wait Time", TweakStep);
    visitor->VVisitFloat(&loopWaitTime, "Loop Wait Time", TweakStep);
}

void FailedRunCameraLogic::VInitialize(int)
{
    target = Hx::GameObjectHandle();
    smoothedUp = WorldUp;
    tumbleAmount = 0.0f;
    state = StateWaitInitial;
    timer = 0.0f;
    // Starts complete, so VUpdate leaves frameCaptureMix alone until the first capture sets the
    // fade to 0.
    fade = 1.0f;
    runIndex = 0;
    restartFlag = false;
    // Cleared here, so SetGhostFlag has to be called after initialisation to take effect.
    ghostFlag = false;
}

void FailedRunCameraLogic::VSerialize(Hx::IStream* stream, unsigned version)
{
    // Any other version leaves the eight values as they were.
    if (version != 0)
    {
        std::printf("unrecognized version on Camera::Serialize <%u>\n", version);
        return;
    }
    stream->Serialize(leashDistance, "Leash Distance", "Float");
    stream->Serialize(cameraHeight, "Camera Height", "Float");
    stream->Serialize(targetHeight, "Target Height", "Float");
    stream->Serialize(slowCameraFov, "Slow Camera FoV", "Float");
    stream->Serialize(fastCameraFov, "Fast Camera FoV", "Float");
    stream->Serialize(fadeSpeed, "Fade Speed", "Float");
    stream->Serialize(initialWaitTime, "Initial Wait Time", "Float");
    stream->Serialize(loopWaitTime, "Loop Wait Time", "Float");
}

void FailedRunCameraLogic::VUpdate(float dt)
{
    // A zero step changes nothing: no fade, timer or state moves on.
    if (dt == 0.0f)
        return;
    GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    // The mix falls as the fade rises: with a fadeSpeed of 2, a step of 0.1 s takes the fade from
    // 0 to 0.2 and the mix to 0.8.
    if (fade < 1.0f)
    {
        fade = std::min(1.0f, fade + fadeSpeed * dt);
        if (graphics)
            graphics->frameCaptureMix = 1.0f - fade;
    }
    ReplayManager_* replays = ReplayManager_::GetInstance();
    const unsigned count = replays ? replays->GetNumFailedReplays() : 0;
    // runIndex can lie past the end while nothing is stored, so it is compared with count before
    // the manager is asked.
    const bool playing = replays && runIndex < count && replays->IsFailedReplayPlaying(runIndex);
    Hx::GameObject* runCar = replays ? replays->GetFailedReplayCar(runIndex) : nullptr;
    switch (state)
    {
    // The show opens with the last run stored: index 2 of 3.
    case StateWaitInitial:
        // With nothing stored the index runs off the end and the camera waits for a car.
        Wait(dt, initialWaitTime, count - 1);
        break;
    case StateCapture:
        if (graphics)
            graphics->frameCaptureFlag = true;
        // Set to 0 here and again in the next two states, so the cross-fade makes no headway until
        // the car is found.
        fade = 0.0f;
        state = StateRestart;
        break;
    case StateRestart:
        CurrentCarName::Set("ReplayCar");
        // Wait sets the flag and StateLost clears it: a car that turns up while its run still
        // plays is followed without starting the replays over.
        if (restartFlag && replays)
        {
            replays->RestartFailedReplays();
            replays->PlayFailedReplays();
            if (ghostFlag)
            {
                replays->RestartGhostReplays();
                replays->PlayGhostReplays();
            }
        }
        fade = 0.0f;
        state = StateFindCar;
        break;
    case StateFindCar:
        fade = 0.0f;
        if (runCar)
        {
            SetTarget(runCar);
            runCar->NameObject("ReplayCar");
            if (owner)
                owner->NameObject("ChaseCam");
            state = StateShow;
        }
        break;
    case StateShow:
        Reset();
        if (Camera* camera = GetCamera())
            camera->Activate();
        state = StateFollow;
        break;
    case StateFollow:
        if (G::Factory && G::Factory->GetGameObject(target))
            UpdateFollow(dt);
        else
            state = StateLost;
        // Tested last, so the end of the run wins over the lost car set just above.
        if (!playing)
            state = StateLoopWait;
        break;
    case StateLost:
        WidenView(dt);
        if (runCar)
        {
            restartFlag = false;
            state = StateCapture;
        }
        if (!playing)
            state = StateLoopWait;
        break;
    // With 3 runs, index 2 is followed by 0. With none, the largest unsigned value stands in, as a
    // modulo by zero is not allowed.
    case StateLoopWait:
        WidenView(dt);
        Wait(dt, loopWaitTime, count > 0 ? (runIndex + 1) % count : std::numeric_limits<unsigned>::max());
        break;
    }
}

void FailedRunCameraLogic::Wait(float dt, float length, unsigned nextRun)
{
    timer += dt;
    // The wait ends only once the timer exceeds the length, so even a length of 0 takes one step.
    if (timer <= length)
        return;
    runIndex = nextRun;
    timer = 0.0f;
    restartFlag = true;
    state = StateCapture;
}

// Keeps a handle, not the pointer: the car is looked up anew on each follow step, which is how
// VUpdate notices that it is gone. Null clears the target.
void FailedRunCameraLogic::SetTarget(const Hx::GameObject* object)
{
    target = object ? object->GetHandle() : Hx::GameObjectHandle();
}

void FailedRunCameraLogic::Reset()
{
    // Both come before the snap, which does nothing at a tumble above 0.1 and builds its offset on
    // smoothedUp.
    tumbleAmount = 0.0f;
    smoothedUp = WorldUp;
    if (Camera* camera = GetCamera())
        camera->fieldOfView = slowCameraFov;
    SnapBehindTarget();
}

Camera* FailedRunCameraLogic::GetCamera() const
{
    return owner ? static_cast<Camera*>(owner->GetComponent(Hx::CID_Camera)) : nullptr;
}

// The widening adds up over StateLost and StateLoopWait until Reset puts slowCameraFov back.
void FailedRunCameraLogic::WidenView(float dt) const
{
    if (Camera* camera = GetCamera())
        camera->fieldOfView += WidenRate * dt;
}

// Casts from the car along the offset, so static geometry in between brings the camera in to the
// hit point. The caller must have checked owner.
void FailedRunCameraLogic::PlaceCamera(const Hx::Vec3& from, const Hx::Vec3& offset) const
{
    Hx::Vec3 position = from + offset;
    RayCastHit hit;
    PhysicsManager_* physics = PhysicsManager_::GetInstance();
    if (physics && physics->RayCastStatic(from, offset, hit))
        position = hit.point;
    owner->GetTransform().SetPos(position);
}

void FailedRunCameraLogic::SnapBehindTarget()
{
    Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject(target) : nullptr;
    // A replayed car has no controller, yet it needs the snap most: without it the camera would
    // open wherever it stood, inside the car when the run starts where the camera was made.
    if (!owner || !car || tumbleAmount > 0.1f)
        return;
    const auto* logic = static_cast<CarLogic*>(car->GetComponent(Hx::CID_CarLogic));
    const float leash = leashDistance + (logic ? logic->addedCameraLeashDistance : 0.0f);
    Hx::Transform& carTransform = car->GetTransform();
    const Hx::Vec3 p = carTransform.GetPos();
    const Hx::Vec3 forward = carTransform.GetWorldOrient().GetColumn(1);
    PlaceCamera(p, forward * -leash + smoothedUp * cameraHeight);
    Hx::Transform& transform = owner->GetTransform();
    transform.RotateToLookAt(p + smoothedUp * targetHeight, smoothedUp);
    // A cut: nothing of the jump may show as motion blur.
    transform.SetVelocity(Hx::Vec3());
    transform.SetRotation(Hx::Vec3());
}

void FailedRunCameraLogic::UpdateFollow(float dt)
{
    Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject(target) : nullptr;
    if (!owner || !car || dt <= 0.0f)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 p = car->GetTransform().GetPos();
    const float leash = leashDistance;
    Hx::Vec3 w = p - transform.GetPos();
    // Marks the follow as begun: SnapBehindTarget does nothing until Reset puts this back to 0.
    tumbleAmount = 1.0f;
    // The blend is per step, whatever dt is. World up itself stays unchanged, since 0.97 + 0.03 =
    // 1.
    smoothedUp = smoothedUp * 0.97f + Hx::Vec3(0.0f, 0.0f, 0.03f);

    const float turnX = Hx::Input_::GetAnalog("CamTurnX");
    const float turnY = Hx::Input_::GetAnalog("CamTurnY");
    // The turn grows with the leash: a turnX of 1, a leash of 10 and 0.02 s give an angle of 0.5 *
    // 10 * 0.02 = 0.1.
    w = CameraVectors::RotateAbout(w, smoothedUp, 0.5f * turnX * leash * dt);
    w = CameraVectors::RotateAbout(w, transform.GetOrient().GetColumn(0), -0.3f * turnY * leash * dt);

    const float across = CameraVectors::Across(w, smoothedUp).Length();
    // With a leash of 10 and across at 5, r is 5.5 and ratio 0.55, so the camera looks at a point
    // only 55% of targetHeight above the car.
    const float r = across < leash ? 0.9f * across + 0.1f * leash : leash;
    const float ratio = leash > CameraVectors::Tiny ? r / leash : 1.0f;
    const float d = w.Length();
    // Each step goes part of the way to the leash: at a leash of 10, a distance of 20 becomes 17
    // and one of 5 becomes 5.5, so the camera closes in faster than it backs off.
    const float distance = d > leash ? 0.7f * d + 0.3f * leash : 0.9f * d + 0.1f * leash;
    // On the car itself there is no line of sight: the camera backs off along the car's rear.
    const Hx::Vec3 sight = CameraVectors::Direction(w, car->GetTransform().GetWorldOrient().GetColumn(1));
    // The sight line runs from camera to car, hence the minus.
    PlaceCamera(p, sight * -distance);
    transform.RotateToLookAt(p + smoothedUp * (targetHeight * ratio), smoothedUp);
}

} // namespace Vo
