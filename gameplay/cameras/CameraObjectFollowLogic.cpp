/*
 * Keeps the owner behind the car named by targetName and turned towards it. Chase works out three
 * camera offsets, a leashed one for driving, one along the line of sight for tumbling and one for
 * gliding, and blends them by tumbleAmount and glideAmount. These weights and smoothedUp are
 * static: every instance shares them, and each frame builds on the values of the last.
 */
#include "gameplay/cameras/CameraObjectFollowLogic.h"

#include "gameplay/cameras/CameraVectors.h"
#include "hexmoor/data/IDataStream.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/ScalarMath.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/ControllerWings.h"

#include <cmath>
#include <cstdio>

float CameraObjectFollowLogic::tumbleAmount = 0.0f;
float CameraObjectFollowLogic::glideAmount = 0.0f;
Hx::Vec3 CameraObjectFollowLogic::smoothedUp = Hx::Vec3(0.0f, 0.0f, 1.0f);

namespace
{
const Hx::Vec3 WorldUp(0.0f, 0.0f, 1.0f);
} // namespace

void CameraObjectFollowLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&leashDistance, "Leash Distance", "step = 0.0");
    visitor->VVisitFloat(&cameraUp, "Camera Up", "step = 0.05");
    visitor->VVisitFloat(&targetUp, "Target Up", "step = 0.05");
    visitor->VVisitFloat(&flyDistance, "Fly Distance", "step = 0.05");
    visitor->VVisitFloat(&flyCameraSensitivity, "Fly Camera Sensitivity", "step = 0.05");
    visitor->VVisitVec3(&bumperCamPos, "BumperCamPos_", 0, "step = 0.05");
}

void CameraObjectFollowLogic::VInitialize(int)
{
    leashDistance = 8.5f;
    cameraUp = 1.4f;
    targetUp = 1.32f;
    flyDistance = 12.0f;
    flyCameraSensitivity = 0.12f;
    bumperCamPos = Hx::Vec3(0.0f, 1.0f, 0.0f);
}

void CameraObjectFollowLogic::VLoad(Data::IDataStream& stream, unsigned version)
{
    if (version != 0)
    {
        std::printf("unrecognized version on Camera::VLoad <%u>\n", version);
        return;
    }
    // These reads pass no names, so their order is the format: the target name, then the six
    // floats as listed.
    stream.get(targetName);
    for (float* value : {&minimumRadiusAway, &maximumTargetSpeed, &speedScalar, &normalizedCameraHeight,
                         &previousDirectionPercent, &previousSpeedPercent})
        stream.get(*value);
    previousDirectionComplement = 1.0f - previousDirectionPercent;
    previousSpeedComplement = 1.0f - previousSpeedPercent;
}

void CameraObjectFollowLogic::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
    {
        std::printf("unrecognized version on Camera::VLoad <%u>\n", version);
        return;
    }
    stream->Serialize(targetName, "Target Name", "String");
    stream->Serialize(minimumRadiusAway, "Minimum Radius Away", "Float");
    stream->Serialize(maximumTargetSpeed, "Maximum Target Speed", "Float");
    stream->Serialize(speedScalar, "Speed Scalar", "Float");
    stream->Serialize(normalizedCameraHeight, "Normalized Camera Height", "Float");
    stream->Serialize(previousDirectionPercent, "Previous Direction Interpolation Percent", "Float");
    // The complement is not stored; it has to be derived again whenever its percent may have
    // changed, so 0.9 gives 0.1.
    previousDirectionComplement = 1.0f - previousDirectionPercent;
    stream->Serialize(previousSpeedPercent, "Previous Speed Interpolation Percent", "Float");
    previousSpeedComplement = 1.0f - previousSpeedPercent;
}

void CameraObjectFollowLogic::VUpdate(float dt)
{
    // Several blends in Chase are per call and not scaled by dt, so without this return the camera
    // would keep creeping while time stands still. Chase also relies on the owner check made here.
    if (dt == 0.0f || !owner)
        return;
    // The snap comes before the chase, which then starts from the new position in the same frame.
    if (Hx::Input_::GetDigital("CamCenter"))
        SnapBehindTarget();
    Chase(dt);
}

void CameraObjectFollowLogic::SnapBehindTarget()
{
    Hx::GameObject* target = G::Factory ? G::Factory->GetGameObject(targetName) : nullptr;
    if (!owner || !target || !target->GetComponent(Vo::ControllerCar::ComponentId))
        return;
    Hx::Transform& from = target->GetTransform();
    const Hx::Vec3 p = from.GetPos();
    Hx::Transform& transform = owner->GetTransform();
    // For a car at the origin facing (0, 1, 0) the camera goes to (0, -9, 5) and looks at (0, 0,
    // 1).
    transform.SetPos(p - from.GetWorldOrient().GetColumn(1) * 9.0f + Hx::Vec3(0.0f, 0.0f, 5.0f));
    transform.RotateToLookAt(p + Hx::Vec3(0.0f, 0.0f, 1.0f), WorldUp);
}

void CameraObjectFollowLogic::Chase(float dt)
{
    Hx::GameObject* target = G::Factory ? G::Factory->GetGameObject(targetName) : nullptr;
    auto* controller =
        target ? static_cast<Vo::ControllerCar*>(target->GetComponent(Vo::ControllerCar::ComponentId))
               : nullptr;
    Vo::BodyRigid* body = controller ? controller->GetBody() : nullptr;
    if (!body)
        return;
    // A body can only have come from a target, so target is not null here; the wings may still be.
    const auto* wings =
        static_cast<Vo::ControllerWings*>(target->GetComponent(Vo::ControllerWings::ComponentId));
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Mtx33 axes = target->GetTransform().GetWorldOrient();
    const Hx::Vec3 right = axes.GetColumn(0);
    const Hx::Vec3 forward = axes.GetColumn(1);
    const Hx::Vec3 up = axes.GetColumn(2);
    const Hx::Vec3 c = transform.GetPos();
    const Hx::Vec3 p = target->GetTransform().GetPos();

    const Hx::Vec3 v = body->GetLinearVelocity();
    const float forwardSpeed = v.Dot(forward);
    const float sideSpeed = std::fabs(v.Dot(right));
    const float verticalSpeed = std::fabs(v.Dot(up));
    // This is a squared length: the limits 35 and 10 below mean angular speeds of about 5.9 and
    // 3.2.
    const float spin = body->GetAngularVelocity().LengthSq();
    // Three wheels down let the tumble fade by 1 per second, while in the air slow, sideways,
    // vertical or spinning motion sets it to 1 at once. Only clearly straight flight fades it
    // again. Between the two sets of limits, say at a forward speed of 26 with the rest low, it
    // keeps its value, so the view does not flip back and forth at one threshold.
    if (controller->wheelsOnGround >= 3)
        tumbleAmount -= dt;
    else if (forwardSpeed < 25.0f || sideSpeed > 20.0f || verticalSpeed > 20.0f || spin > 35.0f)
        tumbleAmount = 1.0f;
    else if (forwardSpeed > 28.0f && sideSpeed < 10.0f && verticalSpeed < 10.0f && spin < 10.0f)
        tumbleAmount -= dt;
    tumbleAmount = Clamp(tumbleAmount, 0.0f, 1.0f);

    const float leash = leashDistance;
    // The fly view: behind the target along the line it has now, bent by the turn actions.
    const float turnX = Hx::Input_::GetAnalog("CamTurnX");
    const float turnY = Hx::Input_::GetAnalog("CamTurnY");
    const Hx::Vec3 fromTarget = c - p;
    const float d = fromTarget.Length();
    const Hx::Vec3 n = d > CameraVectors::Tiny ? fromTarget / d : -forward;
    const Hx::Vec3 bent = CameraVectors::Direction(
        n - right * (turnX * flyCameraSensitivity) + up * (turnY * flyCameraSensitivity), n);
    // Too far out, the distance is cut to flyDistance at once; nearer, it closes a tenth of the
    // gap per call: with flyDistance 12, a distance of 7 becomes 7.5.
    const float flyDist = d > flyDistance ? flyDistance : 0.9f * d + 0.1f * flyDistance;
    const Hx::Vec3 q = bent * 0.9f - forward * 0.1f;
    const Hx::Vec3 flyUp = transform.GetOrient().GetColumn(1) * 0.9f + up * 0.1f;

    // Without wings there is nothing to glide on: the glide only dies away.
    glideAmount =
        wings && forwardSpeed >= 2.0f ? 0.9f * glideAmount + 0.1f * wings->deployment : 0.9f * glideAmount;

    // Up follows the car by a tenth per call when there is no tumble and by a twentieth at tumble
    // 0.5. From 0.9 on it ignores the rolling car and drifts towards world up instead.
    if (tumbleAmount < 0.9f)
        smoothedUp = smoothedUp * tumbleAmount + (smoothedUp * 0.9f + up * 0.1f) * (1.0f - tumbleAmount);
    else
        smoothedUp = smoothedUp * 0.97f + Hx::Vec3(0.0f, 0.0f, 0.03f);

    const float orbitHeight = cameraUp + 3.0f * turnY;
    // This line runs from the camera to the target, and the offsets below go back along it, so
    // rotating it swings the camera around the car.
    Hx::Vec3 w = p - c;
    w = CameraVectors::RotateAbout(w, smoothedUp, 0.5f * turnX * leash * dt);
    w = CameraVectors::RotateAbout(w, transform.GetOrient().GetColumn(0), -0.3f * turnY * leash * dt);

    const Hx::Vec3 across = CameraVectors::Across(w, smoothedUp);
    const float acrossLength = across.Length();
    // Straight above or below the target there is no horizontal line: the camera goes behind.
    const Hx::Vec3 acrossDir =
        acrossLength > CameraVectors::Tiny
            ? across / acrossLength
            : CameraVectors::Direction(CameraVectors::Across(forward, smoothedUp), forward);
    // The horizontal distance is cut to the leash when longer and eases out when shorter: with a
    // leash of 8.5, 6.5 becomes 6.7. The ratio then lowers the camera and its aim point as the
    // camera gets closer.
    const float r = acrossLength >= leash ? leash : 0.9f * acrossLength + 0.1f * leash;
    const float ratio = leash > CameraVectors::Tiny ? r / leash : 1.0f;

    // Unlike the driving view, an overlong line is not cut but shortened by 30 percent of the
    // excess per call: with a leash of 8.5, 10.5 becomes 9.9.
    const float lineLength = w.Length();
    const float tumbleDist =
        lineLength > leash ? 0.7f * lineLength + 0.3f * leash : 0.9f * lineLength + 0.1f * leash;
    // No slope limit: the line of sight is kept as it is, straight up included.
    const Hx::Vec3 m = lineLength > CameraVectors::Tiny ? w / lineLength : forward;

    const Hx::Vec3 chaseOffset = acrossDir * -r + smoothedUp * (orbitHeight * ratio);
    // The weights nest: with tumble 0.5 and glide 0.2, the driving and tumbling offsets count 0.4
    // each and the fly offset 0.2.
    const Hx::Vec3 groundOffset = chaseOffset * (1.0f - tumbleAmount) + m * (-tumbleDist * tumbleAmount);
    const Hx::Vec3 offset = groundOffset * (1.0f - glideAmount) + q * (glideAmount * flyDist);
    Hx::Vec3 position = p + offset;
    Vo::RayCastHit hit;
    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    // The ray starts at the car, so a hit lies between it and the wanted position; the camera then
    // stops at the hit point.
    if (physics && physics->RayCastStatic(p, offset, hit))
        position = hit.point;
    transform.SetPos(position);
    // The aim point sinks to the car's own position as the glide grows: with targetUp 1.32, ratio
    // 1 and glide 0.5 it is 0.66 along smoothedUp.
    transform.RotateToLookAt(p + smoothedUp * (targetUp * (1.0f - glideAmount) * ratio),
                             smoothedUp * (1.0f - glideAmount) + flyUp * glideAmount);
}
