/*
 * Runs a camera through modes for chasing a car, framing a wreck, covering a respawn and framing
 * the finish. VUpdate applies a pending reset and the capture fade, then hands over to the current
 * mode. In the chase, UpdateChase works out a ground, a tumble and a fly position and blends them
 * by tumbleAmount and glideAmount, which along with smoothedUp carry over from frame to frame.
 * Reset clears that state and SnapBehindTarget starts it afresh from the car's pose. Both
 * placements go through PlaceCamera, which keeps the camera in front of static walls.
 */
#include "gameplay/cameras/ChaseCameraLogic.h"

#include "gameplay/cameras/CameraVectors.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/ScalarMath.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"
#include "vehicle/CarLogic.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/ControllerWings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

constexpr const char* TweakStep = "step = 0.05";
const Hx::Vec3 WorldUp(0.0f, 0.0f, 1.0f);

} // namespace

// These are values that VInitialize sets, not ones that VSerialize streams, so what is tuned here
// is neither saved by VSerialize nor kept over the next VInitialize.
void ChaseCameraLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&tumbleLeashDist, "TumbleLeashDist_", TweakStep);
    visitor->VVisitFloat(&tumbleCamSlowFactor, "TumbleCamSlowFactor_", TweakStep);
    visitor->VVisitFloat(&tumbleMinTan, "TumbleMinTan_", TweakStep);
    visitor->VVisitFloat(&tumbleMaxTan, "TumbleMaxTan_", TweakStep);
    visitor->VVisitFloat(&tumbleDefaultTan, "TumbleDefaultTan_", TweakStep);
    visitor->VVisitFloat(&tumbleLocalXRot, "TumbleLocalXRot_", TweakStep);
    visitor->VVisitFloat(&forwardBehindDist, "ForwardBehindDist_", TweakStep);
    visitor->VVisitFloat(&forwardAboveDist, "ForwardAboveDist_", TweakStep);
    visitor->VVisitFloat(&forwardLocalXRot, "ForwardLocalXRot_", TweakStep);
    visitor->VVisitFloat(&forwardRotPredict, "ForwardRotPredict_", TweakStep);
    visitor->VVisitFloat(&forwardCamSlow, "ForwardCamSlow_", TweakStep);
    visitor->VVisitFloat(&longLeashDistancePlus, "LongLeashDistancePlus_", TweakStep);
    visitor->VVisitFloat(&longLeashHeightPlus, "LongLeashHeightPlus_", TweakStep);
}

void ChaseCameraLogic::VInitialize(int)
{
    tumbleLeashDist = 6.0f;
    tumbleCamSlowFactor = 0.95f;
    tumbleMinTan = 0.2f;
    tumbleMaxTan = 5.0f;
    tumbleDefaultTan = 0.2f;
    tumbleLocalXRot = 0.2f;
    forwardBehindDist = 6.0f;
    forwardAboveDist = 1.2f;
    forwardLocalXRot = 0.0f;
    forwardRotPredict = -0.2f;
    forwardCamSlow = 0.9f;
    longLeashDistancePlus = 6.0f;
    longLeashHeightPlus = 0.7f;

    // Idle falls to the default case of VUpdate, so the camera stays put until something such as
    // StartChase changes the mode.
    mode = ModeIdle;
    smoothedUp = WorldUp;
    tumbleAmount = 0.0f;
    glideAmount = 0.0f;
    blurAmount = 0.0f;
    fade = 1.0f;
    resetPending = false;
    smoothedCoolness = 0.0f;
    bumperCam = false;
    bumperBlend = 0.0f;
    longLeashCam = false;
    longLeashBlend = 0.0f;
    camSwitchBlendSpeed = 2.0f;
    bumperCamOffset = Hx::Vec3();
    shakeX = ShakeChannel();
    shakeY = ShakeChannel();
}

void ChaseCameraLogic::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
    {
        // An unknown version leaves every field as it was; nothing is taken from the stream.
        std::printf("unrecognized version on Camera::Serialize <%u>\n", version);
        return;
    }
    stream->Serialize(targetName, "Target Name", "String");
    stream->Serialize(leashDistance, "Leash Distance", "Float");
    stream->Serialize(cameraHeight, "Camera Height", "Float");
    stream->Serialize(targetHeight, "Target Height", "Float");
    stream->Serialize(flyDistance, "Fly Distance", "Float");
    stream->Serialize(flyCameraSensitivity, "Fly Camera Sensitivity", "Float");
    stream->Serialize(blurSpeedLow, "Blur Speed Low", "Float");
    stream->Serialize(blurSpeedHigh, "Blur Speed High", "Float");
    stream->Serialize(blurFadeInTime, "Blur Fade In Time", "Float");
    stream->Serialize(blurFadeOutTime, "Blur Fade Out Time", "Float");
    stream->Serialize(slowCameraFov, "Slow Camera FoV", "Float");
    stream->Serialize(fastCameraFov, "Fast Camera FoV", "Float");
    stream->Serialize(fadeSpeed, "Fade Speed", "Float");
    stream->Serialize(shakeFrequencyX, "Shake Frequency X", "Float");
    stream->Serialize(shakeDampingX, "Shake Damping X", "Float");
    stream->Serialize(shakeFrequencyY, "Shake Frequency Y", "Float");
    stream->Serialize(shakeDampingY, "Shake Damping Y", "Float");
}

void ChaseCameraLogic::VUpdate(float dt)
{
    // A frame without time changes nothing: a pending reset, the fade and the mode steps all wait
    // for the next one.
    if (dt == 0.0f)
        return;
    if (resetPending)
    {
        resetPending = false;
        Reset();
    }
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    // The captured frame's weight is what the fade still lacks: with a fadeSpeed of 2 and a dt of
    // 0.1, a fade of 0 becomes 0.2 and the mix 0.8. The step that reaches 1 writes a mix of 0,
    // after which the mix is no longer touched here.
    if (fade < 1.0f)
    {
        fade = std::min(1.0f, fade + fadeSpeed * dt);
        if (graphics)
            graphics->frameCaptureMix = 1.0f - fade;
    }
    switch (mode)
    {
    case ModeChase:
        UpdateRadialColor();
        // Without the target the whole chase rests, the blur, camera switch and shake included.
        if (!G::Factory || !G::Factory->GetGameObject(targetName))
            return;
        // From a bumperBlend of 0.9 up the chase position is not worked out; tumbleAmount,
        // glideAmount and smoothedUp then stand still and CamCenter is not read.
        if (bumperBlend < 0.9f)
            UpdateChase(dt);
        UpdateSpeedBlur(dt);
        UpdateCarCamSwitch(dt);
        UpdateShake(dt);
        break;
    case ModeFrameWreck:
        UpdateRadialColor();
        FrameAllTargets(dt);
        UpdateShakeIncremental(dt);
        break;
    // A respawn takes three updates. This one requests the capture and sets fade to 0; the next
    // starts the fade and changes to the chase; the third carries out the reset. The camera's jump
    // to the car is thus covered by the old picture.
    case ModeRespawnCapture:
        UpdateRadialColor();
        if (graphics)
            graphics->frameCaptureFlag = true;
        fade = 0.0f;
        mode = ModeRespawn;
        break;
    case ModeRespawn:
        UpdateRadialColor();
        mode = ModeChase;
        resetPending = true;
        break;
    case ModeFrameFinish:
        FrameFinish(dt);
        UpdateShakeIncremental(dt);
        // Drains what the chase left in radialColor.w, from 1 to 0 in a little under half a
        // second.
        if (graphics && graphics->radialColor.w > 0.0f)
            graphics->radialColor.w = std::max(0.0f, graphics->radialColor.w - 2.3f * dt);
        break;
    default:
        break;
    }
}

// tumbleAmount has to be cleared before SnapBehindTarget, which refuses to act above 0.1. The
// world up is only a fallback here: a successful snap replaces it with the car's up.
void ChaseCameraLogic::Reset()
{
    tumbleAmount = 0.0f;
    glideAmount = 0.0f;
    blurAmount = 0.0f;
    smoothedUp = WorldUp;
    if (Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance())
        graphics->radialColor.w = 0.0f;
    if (Camera* camera = GetCamera())
        camera->fieldOfView = slowCameraFov;
    SnapBehindTarget();
}

// Resets at once and again at the start of the next update, so the chase begins from the pose the
// car has by then.
void ChaseCameraLogic::StartChase()
{
    Reset();
    mode = ModeChase;
    resetPending = true;
}

// Holds the object by handle instead of pointer. Null is ignored, and an object added twice is in
// the list twice.
void ChaseCameraLogic::AddFramingTarget(Hx::GameObject* object)
{
    if (object)
        framingTargets.push_back({object->GetHandle(), 1.0f});
}

// Takes the larger amplitude and not the sum, so many small shakes do not add up: 0.3 during a
// shake of 0.5 changes nothing.
void ChaseCameraLogic::AddShake(float amount)
{
    shakeX.amplitude = std::max(shakeX.amplitude, amount);
    shakeY.amplitude = std::max(shakeY.amplitude, amount);
}

// Looks the car up by name on each call, so no pointer is kept from frame to frame. It succeeds
// only with a controller, body, wings and CarLogic all present; on false some fields may already
// be filled, so callers must use none of them.
bool ChaseCameraLogic::FindTarget(Chased& chased) const
{
    chased.object = G::Factory ? G::Factory->GetGameObject(targetName) : nullptr;
    if (!chased.object)
        return false;
    chased.controller = static_cast<Vo::ControllerCar*>(chased.object->GetComponent(Hx::CID_ControllerCar));
    chased.wings = static_cast<Vo::ControllerWings*>(chased.object->GetComponent(Hx::CID_ControllerWings));
    chased.body = chased.controller ? chased.controller->GetBody() : nullptr;
    const auto* logic = static_cast<CarLogic*>(chased.object->GetComponent(Hx::CID_CarLogic));
    chased.addedLeash = logic ? logic->addedCameraLeashDistance : 0.0f;
    return chased.controller && chased.body && chased.wings && logic;
}

Camera* ChaseCameraLogic::GetCamera() const
{
    return owner ? static_cast<Camera*>(owner->GetComponent(Hx::CID_Camera)) : nullptr;
}

// Needs an owner; SnapBehindTarget and UpdateChase check for one before they get here.
Hx::Transform& ChaseCameraLogic::CameraTransform() const
{
    return owner->GetTransform();
}

// With a leashDistance of 8.5, an added 1, a longLeashDistancePlus of 6 and a longLeashBlend of
// 0.5 this gives 12.5.
float ChaseCameraLogic::Leash(float addedLeash) const
{
    return leashDistance + addedLeash + longLeashDistancePlus * longLeashBlend;
}

float ChaseCameraLogic::Height() const
{
    return cameraHeight + longLeashHeightPlus * longLeashBlend;
}

// The offset is both direction and reach of the ray, so only geometry between the car and the
// wanted position pulls the camera in.
void ChaseCameraLogic::PlaceCamera(const Hx::Vec3& from, const Hx::Vec3& offset)
{
    Hx::Vec3 position = from + offset;
    Vo::RayCastHit hit;
    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    // Kept just off the wall it would otherwise look through.
    if (physics && physics->RayCastStatic(from, offset, hit))
        position = hit.point + hit.normal * 0.07f;
    CameraTransform().SetPos(position);
}

Hx::Vec3 ChaseCameraLogic::RiseOverGround(const Hx::Vec3& from, const Hx::Vec3& offset, float reach,
                                          float height) const
{
    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    Vo::RayCastHit ground;
    // Looks for ground below the car no further down than reach. Without a tumble, physics or a
    // hit the offset is returned as it came.
    if (tumbleAmount <= 0.0f || !physics || !physics->RayCastStatic(from, WorldUp * -reach, ground))
        return offset;
    const float camera = from.z + offset.z;
    if (camera >= ground.point.z)
        return offset;
    // A tumbling car keeps the camera's line of sight, which, from below a ledge the car lies
    // on, passes just over its edge and leaves the camera looking up at the car through it.
    const Hx::Vec3 raised = offset + WorldUp * (0.1f * tumbleAmount * (ground.point.z + height - camera));
    Vo::RayCastHit hit;
    // The lift is a tenth of the gap to a point height above the ground: with ground at 10, a
    // height of 1.4, the camera at 8 and a full tumble it is 0.34. UpdateChase starts from the
    // camera's last position, so the rise builds up over frames. A lift that would put static
    // geometry in between is dropped.
    return physics->RayCastStatic(from, raised, hit) ? offset : raised;
}

void ChaseCameraLogic::SnapBehindTarget()
{
    Chased chased;
    // The car's own axes place the camera, and in a tumble those point anywhere, so the camera
    // then stays where it is.
    if (!owner || !FindTarget(chased) || tumbleAmount > 0.1f)
        return;
    Hx::Transform& target = chased.object->GetTransform();
    const Hx::Mtx33 axes = target.GetWorldOrient();
    const Hx::Vec3 forward = axes.GetColumn(1);
    const Hx::Vec3 up = axes.GetColumn(2);
    const Hx::Vec3 p = target.GetPos();
    smoothedUp = up;
    PlaceCamera(p, forward * -Leash(chased.addedLeash) + up * Height());
    Hx::Transform& transform = CameraTransform();
    // Turned after PlaceCamera, because a wall may have moved the camera and the view has to start
    // from where it really stands.
    transform.RotateToLookAt(p + smoothedUp * targetHeight, smoothedUp);
    // A cut: nothing of the jump may show as motion blur.
    transform.SetVelocity(Hx::Vec3());
    transform.SetRotation(Hx::Vec3());
}

// Reads the camera's position from the last frame, eases it towards each of the three views and
// writes the blend back. The fixed easing factors such as 0.9 and 0.1 apply per update and are not
// scaled by dt.
void ChaseCameraLogic::UpdateChase(float dt)
{
    // Done before the pose is read, so the rest of the update already starts from the snapped
    // position.
    if (Hx::Input_::GetDigital("CamCenter"))
        Reset();
    Chased chased;
    if (!owner || !FindTarget(chased))
        return;
    Hx::Transform& transform = CameraTransform();
    Hx::Transform& target = chased.object->GetTransform();
    const Hx::Mtx33 axes = target.GetWorldOrient();
    const Hx::Vec3 right = axes.GetColumn(0);
    const Hx::Vec3 forward = axes.GetColumn(1);
    const Hx::Vec3 up = axes.GetColumn(2);
    const Hx::Vec3 c = transform.GetPos();
    Hx::Vec3 p = target.GetPos();
    // Moves the point being followed ahead of the car on the way into the bumper camera; VUpdate
    // calls this only below a blend of 0.9, so by less than 4.5 units.
    if (bumperBlend > 0.0f)
        p += forward * (5.0f * bumperBlend);

    // Speeds are taken along the car's own axes. The forward one keeps its sign, so flying
    // backwards counts as slow; spin is a squared rate, so 35 stands for about 5.9.
    const Hx::Vec3 v = chased.body->GetLinearVelocity();
    const float forwardSpeed = v.Dot(forward);
    const float sideSpeed = std::fabs(v.Dot(right));
    const float verticalSpeed = std::fabs(v.Dot(up));
    const float spin = chased.body->GetAngularVelocity().LengthSq();

    // Let go of the chase while the car flies slowly, slides, bounces or spins; take it up
    // again on the ground or in a fast, straight flight.
    if (chased.controller->wheelsOnGround >= 3)
        tumbleAmount -= dt;
    else if (forwardSpeed < 25.0f || sideSpeed > 20.0f || verticalSpeed > 20.0f || spin > 35.0f)
        tumbleAmount = 1.0f;
    else if (forwardSpeed > 28.0f && sideSpeed < 10.0f && verticalSpeed < 10.0f && spin < 10.0f)
        tumbleAmount -= dt;
    // A tumble sets in at once and takes a second to wear off. Between the two sets of limits, as
    // at a forward speed of 26 in an otherwise calm flight, neither case applies and the amount
    // holds, which stops it flickering.
    tumbleAmount = Clamp(tumbleAmount, 0.0f, 1.0f);

    const float leash = Leash(chased.addedLeash);
    const float flyLeash = flyDistance + chased.addedLeash + longLeashDistancePlus * longLeashBlend;
    const float height = Height();

    // Fly view: behind the car along the line it has now, bent by the turn actions.
    const float turnX = Hx::Input_::GetAnalog("CamTurnX");
    const float turnY = Hx::Input_::GetAnalog("CamTurnY");
    const Hx::Vec3 fromTarget = c - p;
    const float d = fromTarget.Length();
    const Hx::Vec3 n = d > CameraVectors::Tiny ? fromTarget / d : -forward;
    // The input shifts a unit vector: at a sensitivity of 0.12 full input bends the line by about
    // 7 degrees. The line starts from the camera's present place, so held input keeps turning it.
    const Hx::Vec3 bent = CameraVectors::Direction(
        n - right * (turnX * flyCameraSensitivity) + up * (turnY * flyCameraSensitivity), n);
    // Too far out, the camera is brought to the leash at once; closer in, it closes a tenth of the
    // gap: 10 with a leash of 12 becomes 10.2.
    const float flyDist = d > flyLeash ? flyLeash : 0.9f * d + 0.1f * flyLeash;
    // A tenth of the direction straight behind the car draws the camera back there once the turn
    // input ends.
    const Hx::Vec3 q = bent * 0.9f - forward * 0.1f;

    // Pitch input up to 0.5 either way gives the full pull towards a level horizon, 0.75 half of
    // it and 1 none, so the camera keeps its own up through a hard pitch.
    const float levelPull = std::min(1.0f, 2.0f - 2.0f * std::fabs(chased.wings->pitchInput));
    const Hx::Vec3 flyUp =
        transform.GetOrient().GetColumn(1) * (1.0f - 0.1f * levelPull) + WorldUp * (0.1f * levelPull);

    // Follows the wings' deployment smoothly: at full deployment it goes from 0 to 0.1, 0.19 and
    // 0.271. Below a forward speed of 2 it dies away whatever the wings do.
    glideAmount =
        forwardSpeed >= 2.0f ? 0.9f * glideAmount + 0.1f * chased.wings->deployment : 0.9f * glideAmount;

    // On the ground the up moves a tenth of the way to the car's up per update, at a tumbleAmount
    // of 0.5 half as much. From 0.9 it ignores the car and drifts to the world's up, so the view
    // does not roll along. It is not normalised, so it is shorter than 1 while it turns.
    if (tumbleAmount < 0.9f)
        smoothedUp = smoothedUp * tumbleAmount + (smoothedUp * 0.9f + up * 0.1f) * (1.0f - tumbleAmount);
    else
        smoothedUp = smoothedUp * 0.97f + Hx::Vec3(0.0f, 0.0f, 0.03f);

    // Orbit by the turn actions.
    const float orbitHeight = height + 3.0f * turnY;
    // w runs from the camera to the car, so turning it carries the camera around the car. With a
    // leash of 8.5, full turnX and a dt of 0.02 the step is 0.085 radians, and a longer leash
    // turns faster.
    Hx::Vec3 w = p - c;
    w = CameraVectors::RotateAbout(w, smoothedUp, 0.5f * turnX * leash * dt);
    w = CameraVectors::RotateAbout(w, transform.GetOrient().GetColumn(0), -0.3f * turnY * leash * dt);

    // The horizontal part, swung sideways out of the path of a car that drives at the camera.
    Hx::Vec3 across = CameraVectors::Across(w, smoothedUp);
    // Straight above or below the car there is no horizontal line: the camera goes behind it.
    const Hx::Vec3 behind = CameraVectors::Direction(CameraVectors::Across(-forward, smoothedUp), -forward);
    const Hx::Vec3 towardCamera = across.LengthSq() > CameraVectors::Tiny ? -across.Normalize() : behind;
    if (v.LengthSq() > 1.0f)
    {
        const Hx::Vec3 travel = CameraVectors::Across(v, smoothedUp);
        if (travel.LengthSq() > CameraVectors::Tiny)
        {
            const Hx::Vec3 travelDir = travel.Normalize();
            const float facing = towardCamera.Dot(travelDir);
            if (facing > 0.75f)
            {
                // A facing of 1 means the car heads straight for the camera; the push starts
                // within about 41 degrees of that and grows to 2.5 * dt.
                const float a = (facing - 0.75f) * dt * 10.0f;
                const Hx::Vec3 e = towardCamera.Cross(smoothedUp);
                // The camera lies opposite to across, so adding the side the car leans to moves
                // the camera to the other one. A car heading exactly at it still gets a side,
                // through the second case.
                across += e.Dot(travelDir) > 0.0f ? e * a : e * -a;
            }
        }
    }
    const float acrossLength = across.Length();
    const Hx::Vec3 acrossDir = acrossLength > CameraVectors::Tiny ? across / acrossLength : -towardCamera;
    const float r = acrossLength >= leash ? leash : 0.9f * acrossLength + 0.1f * leash;
    // A camera closer than the leash also sits and aims lower in proportion: at half the leash,
    // half the height.
    const float ratio = leash > CameraVectors::Tiny ? r / leash : 1.0f;

    const float lineLength = w.Length();
    // The tumble view eases only the distance, along the full line to the car: with a leash of 8,
    // a distance of 10 becomes 9.4 and one of 6 becomes 6.2.
    const float tumbleDist =
        lineLength > leash ? 0.7f * lineLength + 0.3f * leash : 0.9f * lineLength + 0.1f * leash;

    // A slope of 5 is about 79 degrees. When the camera sits on the car, forward stands in for the
    // line and puts it behind.
    const Hx::Vec3 m =
        CameraVectors::LimitSlope(lineLength > CameraVectors::Tiny ? w / lineLength : forward, 5.0f);

    const Hx::Vec3 chaseOffset = acrossDir * -r + smoothedUp * (orbitHeight * ratio);
    const Hx::Vec3 tumbleOffset = m * (-tumbleDist * tumbleAmount);
    // tumbleOffset and flyOffset already carry their weights, so the three shares add up to 1: a
    // tumble of 0.5 and a glide of 0.2 give 0.4 chase, 0.4 tumble and 0.2 fly.
    const Hx::Vec3 groundOffset = chaseOffset * (1.0f - tumbleAmount) + tumbleOffset;
    const Hx::Vec3 flyOffset = q * (glideAmount * flyDist);
    PlaceCamera(p, RiseOverGround(p, groundOffset * (1.0f - glideAmount) + flyOffset, leash, height));

    // The aim sinks from targetHeight to the car itself as the glide takes over, while the up
    // passes from smoothedUp to flyUp.
    transform.RotateToLookAt(p + smoothedUp * (targetHeight * (1.0f - glideAmount) * ratio),
                             smoothedUp * (1.0f - glideAmount) + flyUp * glideAmount);
}
