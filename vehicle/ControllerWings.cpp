/*
 * Steers a flying car by changing its body's angular velocity; no thrust or lift is applied. Step
 * levels the car against a reference up direction, then adds pitch, roll and yaw from the inputs,
 * each through Turn. The reference is the world's up, replaced by the camera's, and that by the
 * normal of a surface found ahead. VInitialize has to find the body and collider before Step has
 * any effect.
 */
#include "vehicle/ControllerWings.h"

#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/ScalarMath.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"
#include "physics/colliders/ColliderAbstract.h"
#include "vehicle/ControllerCar.h"

#include <cmath>

namespace Vo
{

void ControllerWings::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&wingPitchSpeed, "Wing Pitch Speed", nullptr);
    visitor->VVisitFloat(&wingRollSpeed, "Wing Roll Speed", nullptr);
    visitor->VVisitFloat(&wingYawSpeed, "Wing Yaw Speed", nullptr);
}

void ControllerWings::VInitialize(int)
{
    body = owner ? static_cast<BodyRigid*>(owner->GetComponent(Hx::CID_BodyRigid)) : nullptr;
    collider = owner ? FindObjectCollider(owner) : nullptr;
    if (!collider)
        Hx::ShowErrorBox(__FILE__, __LINE__, "No Collider for Car Found");
}

void ControllerWings::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
        return;
    stream->Serialize(wingPitchSpeed, "Wing Pitch Speed", "Float");
    stream->Serialize(wingRollSpeed, "Wing Roll Speed", "Float");
    stream->Serialize(wingYawSpeed, "Wing Yaw Speed", "Float");
}

void ControllerWings::Turn(const Hx::Vec3& axis, float amount)
{
    // The amount is an angular impulse, so a body with more inertia about the axis turns less for
    // the same input.
    body->GetAngularVelocity() += body->GetWorldInverseInertia() * (axis * amount);
}

void ControllerWings::Step(float dt)
{
    deployment = Clamp(deployment, 0.0f, 1.0f);
    // Without a collider (reported at initialisation) or a body the wings do nothing.
    if (deployment == 0.0f || !body || !collider)
        return;
    // Applied per step whatever dt is, to keep the added turns from building up freely.
    body->GetAngularVelocity() = body->GetAngularVelocity() * 0.99f;

    const Hx::Mtx33& r = body->GetOrientation();
    const Hx::Vec3 right = r.GetColumn(0);
    const Hx::Vec3 forward = r.GetColumn(1);
    const Hx::Vec3 up = r.GetColumn(2);
    const Hx::Vec3& velocity = body->GetLinearVelocity();
    const float speed = velocity.Length();
    // Below 30 units per second the nose direction is used, which also avoids dividing by a speed
    // of zero.
    const Hx::Vec3 travel = speed < 30.0f ? forward : velocity / speed;

    Hx::Vec3 referenceUp(0.0f, 0.0f, 1.0f);
    Hx::GameObject* camera = nullptr;
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        camera = graphics->cameraObject.getNonConst();
    if (camera)
        referenceUp = camera->GetTransform().GetOrient().GetColumn(1);

    float k = 1.0f;
    const auto* car =
        owner ? static_cast<ControllerCar*>(owner->GetComponent(Hx::CID_ControllerCar)) : nullptr;
    RayCastHit hit;
    PhysicsManager_* physics = PhysicsManager_::GetInstance();
    if (physics &&
        physics->RayCast(body->GetPosition(), travel * ProbeLength, car ? car->GetCollider() : nullptr, hit))
    {
        // The nearer the surface, the harder the car aligns to it: k is 1 at the probe's far end
        // and gains 0.2 per unit closer.
        referenceUp = hit.normal;
        k = (ProbeLength - (hit.point - body->GetPosition()).Length()) * 0.2f + 1.0f;
    }

    // The yaw input banks the car into the turn.
    const Hx::Vec3 targetUp = (referenceUp - right * (yawInput * 0.5f)).Normalize();
    // The signed roll angle to the target: 0 when aligned, a quarter turn when the target lies to
    // the car's left.
    const float a = std::atan2(-right.Dot(targetUp), up.Dot(targetUp));
    // The minus sign rolls up towards the target. Full roll input makes the bracket 0, so
    // levelling does not fight the player.
    Turn(forward, -5.0f * (1.0f - std::fabs(rollInput)) * a * k * dt);

    // Pitch and yaw use the camera's axes where there is one, so the inputs follow the view rather
    // than the car's bank; roll stays on the car's own axis.
    Turn(camera ? camera->GetTransform().GetOrient().GetColumn(0) : right,
         pitchInput * wingPitchSpeed * dt * deployment * 2.0f);
    Turn(forward, rollInput * wingRollSpeed * dt * deployment);
    Turn(camera ? camera->GetTransform().GetOrient().GetColumn(1) : up,
         yawInput * wingYawSpeed * dt * deployment * 2.0f);
}

void ControllerWings::DebugDraw(float)
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw || !body)
        return;
    // The wing tip's reach: 0.68 folded, 2.268 fully deployed.
    const float e = deployment * 1.588f + 0.68f;
    const Hx::Vec3 wing[4] = {Hx::Vec3(0.707f, 0.577f, -0.13f), Hx::Vec3(e, 0.252f, -0.065f),
                              Hx::Vec3(e, -0.365f, -0.065f), Hx::Vec3(0.68f, -0.443f, -0.13f)};
    const Hx::Mtx33& r = body->GetOrientation();
    const Hx::Vec3& p = body->GetPosition();
    for (const float side : {1.0f, -1.0f})
        for (int i = 0; i + 1 < 4; ++i)
        {
            // Mirroring x draws the other wing from the same outline.
            const Hx::Vec3 a(wing[i].x * side, wing[i].y, wing[i].z);
            const Hx::Vec3 b(wing[i + 1].x * side, wing[i + 1].y, wing[i + 1].z);
            draw->VDrawLine(p + r * a, p + r * b);
        }
}

} // namespace Vo
