#include "gameplay/cameras/ChaseCameraLogic.h"

#include "graphics/components/Camera.h"
#include "hexmoor/math/ScalarMath.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"

#include <cmath>

namespace
{

// One visibility probe per frame, shared by every chase camera.
size_t framingProbe = 0;

Hx::Vec3 AbsoluteDifference(const Hx::Vec3& a, const Hx::Vec3& b)
{
    return Hx::Vec3(std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z));
}

} // namespace

void ChaseCameraLogic::FrameAllTargets(float dt)
{
    if (framingTargets.empty() || !owner)
        return;
    const Hx::Vec3 eye = CameraTransform().GetPos();
    framingProbe = (framingProbe + 1) % framingTargets.size();
    FramingTarget& probed = framingTargets[framingProbe];
    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    if (Hx::GameObject* object = probed.object.getNonConst(); object && physics)
    {
        // A piece behind a wall stops counting for good.
        Vo::RayCastHit hit;
        if (physics->RayCastStatic(eye, object->GetTransform().GetPos() - eye, hit))
            probed.object = Hx::GameObjectHandle();
    }

    float weights = 0.0f;
    Hx::Vec3 sum;
    for (const FramingTarget& target : framingTargets)
        if (Hx::GameObject* object = target.object.getNonConst())
        {
            weights += target.weight;
            sum += object->GetTransform().GetPos();
        }
    if (weights == 0.0f)
        return;
    const Hx::Vec3 centre = sum / weights;
    Hx::Vec3 spread;
    for (const FramingTarget& target : framingTargets)
        if (Hx::GameObject* object = target.object.getNonConst())
            spread += AbsoluteDifference(object->GetTransform().GetPos(), centre);
    TurnToFrame(centre, (spread / weights).Length(), dt);
}

void ChaseCameraLogic::FrameFinish(float dt)
{
    if (framingTargets.empty() || !owner)
        return;
    Hx::Vec3 centre = framingPoint;
    Hx::Vec3 spread;
    if (Hx::GameObject* object = framingTargets.front().object.getNonConst())
    {
        const Hx::Vec3 finishCar = object->GetTransform().GetPos();
        centre = (framingPoint + finishCar) * 0.5f;
        spread = AbsoluteDifference(framingPoint, centre) + AbsoluteDifference(finishCar, centre);
    }
    TurnToFrame(centre, spread.Length() * 0.5f, dt);
}

void ChaseCameraLogic::TurnToFrame(const Hx::Vec3& centre, float radius, float dt)
{
    Hx::Transform& transform = CameraTransform();
    const Hx::Vec3 toCentre = centre - transform.GetPos();
    const float distance = toCentre.Length();
    // Wide enough for the spread plus a margin; a camera on the centre gets the widest view.
    const float fieldOfView =
        Clamp(std::atan((radius + 2.0f) / distance) * 270.0f / 3.14159265f, 10.0f, 120.0f);

    // Roll back toward level.
    const float xz = transform.GetOrient().GetColumn(0).z;
    const float yz = transform.GetOrient().GetColumn(1).z;
    transform.RotateLocalZRad(yz > 0.0f ? -3.0f * dt * xz : (xz > 0.0f ? -3.0f * dt : 3.0f * dt));

    const Hx::Vec3 z = transform.GetOrient().GetColumn(2);
    const Hx::Vec3 look = -z;
    Hx::Vec3 right(-z.y, z.x, 0.0f);
    Hx::Vec3 across(toCentre.x, toCentre.y, 0.0f);
    if (distance > 0.0f && across.LengthSq() > 0.0f && right.LengthSq() > 0.0f)
    {
        right.NormalizeThis();
        across.NormalizeThis();
        const Hx::Vec3 n = toCentre / distance;
        float pitch = 0.0f;
        float yaw;
        if (across.Dot(look) > 0.0f)
        {
            pitch = -n.Cross(look).Dot(right) * 3.0f * dt;
            yaw = -across.Dot(right) * 3.0f * dt;
        }
        else
            // Behind the camera: turn at full rate toward the nearer side.
            yaw = -across.Dot(right) < 0.0f ? -3.0f * dt : 3.0f * dt;
        transform.Rotate(pitch, right);
        transform.RotateGlobalZRad(yaw);
    }
    if (Camera* camera = GetCamera())
        camera->fieldOfView += (fieldOfView - camera->fieldOfView) * 3.0f * dt;
}
