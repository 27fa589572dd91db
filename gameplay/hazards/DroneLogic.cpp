/*
 * In play mode, each update takes the camera's third axis and overwrites the body's linear and
 * angular velocity from it, so the flight is steered afresh each time. In the developer pause
 * nothing is steered, and three circles of the set radius are drawn around the drone instead. The
 * home point is the owner's position at initialization, taken again when a pause ends.
 */
#include "gameplay/hazards/DroneLogic.h"

#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

#include <cmath>

namespace
{
// The float just above 5: how sharply the drone eases its turn once it nearly faces the point.
const float EaseRate = std::nextafter(5.0f, 6.0f);
} // namespace

void DroneLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&speed, "speed", " step = 0.05");
    visitor->VVisitFloat(&radius, "radius", " step = 0.05");
}

void DroneLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(speed, "speed", "Float");
    stream->Serialize(radius, "radius", "Float");
}

void DroneLogic::VInitialize(int)
{
    if (owner)
        home = owner->GetTransform().GetPos();
}

void DroneLogic::VOnDevPauseBegin()
{
    // Going home first means that the position read when the pause ends is the home, or wherever
    // the drone was moved to meanwhile, and not a chance point of its flight.
    if (owner)
        owner->GetTransform().SetPos(home);
}

void DroneLogic::VOnDevPauseEnd()
{
    if (owner)
        home = owner->GetTransform().GetPos();
}

void DroneLogic::VUpdate(float)
{
    if (!owner)
        return;
    const int mode = Hx::GameStateManager_::GetCurrentMode();
    if (mode == Hx::ActivationDevPause)
    {
        if (Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent())
        {
            const Hx::Vec3 centre = owner->GetTransform().GetPos();
            draw->VDrawCircle(Hx::Vec3(1, 0, 0), centre, radius);
            draw->VDrawCircle(Hx::Vec3(0, 1, 0), centre, radius);
            draw->VDrawCircle(Hx::Vec3(0, 0, 1), centre, radius);
        }
        return;
    }
    if (mode != Hx::ActivationPlay)
        return;
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (Hx::GameObject* camera = graphics ? graphics->GetCameraObject().getNonConst() : nullptr)
        Steer(camera->GetTransform().GetWorldOrient().GetColumn(2));
}

void DroneLogic::Steer(const Hx::Vec3& look)
{
    auto* body =
        owner ? static_cast<Vo::BodyRigid*>(owner->GetComponent(Vo::BodyRigid::ComponentId)) : nullptr;
    if (!body)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 position = transform.GetPos();
    // Height is left out, so the drone only turns in the ground plane. With home at the origin, a
    // look of (0, 1, 0) and radius 10, the point is (0, -10); a drone at (0, -30) gets the
    // direction (0, 1).
    Hx::Vec3 toward(home.x - look.x * radius - position.x, home.y - look.y * radius - position.y, 0.0f);
    const float distance = toward.Length();
    // On the point itself there is no way to turn toward; the drone flies straight on.
    toward = distance > 0.0f ? toward * (1.0f / distance) : Hx::Vec3();

    const Hx::Mtx33& orientation = transform.GetOrient();
    // A point on the drone's +X side needs a negative turn about Z. One exactly behind gives a dot
    // product of 0 and still turns, at +1.
    float turn = orientation.GetColumn(0).Dot(toward) > 0.0f ? -1.0f : 1.0f;
    const float facing = orientation.GetColumn(1).Dot(toward);
    // The eased rate meets the full rate at the threshold, so the turn does not jump: facing 0.8
    // gives 0.2 * 5 = 1, 0.9 gives 0.5, and 1 gives no turn.
    if (facing > 0.8f)
        turn = (1.0f - facing) * turn * EaseRate;
    body->SetVelocity(orientation.GetColumn(1) * speed);
    body->SetAngularVelocity(Hx::Vec3(0.0f, 0.0f, turn));
}
