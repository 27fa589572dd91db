/*
 * The phase decides whether an update watches for the car or drives the plate's body, and each
 * moving phase sets the velocity anew on every update. VInitialize stores the position where the
 * return ends, so it must run while the plate is at rest. In the developer pause the trigger box
 * is drawn as well.
 */
#include "gameplay/hazards/FlipperLogic.h"

#include "gamecore/CurrentCarName.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

#include <cmath>

namespace
{
// 0.1 s at 20 units per second lifts the plate about 2 units, and the return at 10 then takes
// about 0.2 s.
constexpr float LaunchTime = 0.1f;
constexpr float LaunchSpeed = 20.0f;
constexpr float ReturnSpeed = 10.0f;
} // namespace

void FlipperLogic::VInitialize(int)
{
    phase = PhaseArmed;
    if (owner)
        restPosition = owner->GetTransform().GetPos();
}

void FlipperLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    auto* body = static_cast<Vo::BodyRigid*>(owner->GetComponent(Vo::BodyRigid::ComponentId));
    if (!body)
    {
        if (!bodyReported)
        {
            bodyReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "FlipperLogic::VUpdate", "the flipper has no rigid body");
        }
        return;
    }
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 p = transform.GetPos();
    const Hx::Mtx33& o = transform.GetOrient();
    // The scale serves as the half size, so a scale of 2 reaches 2 units to each side.
    const Hx::Vec3& half = transform.GetScale();
    switch (phase)
    {
    case PhaseArmed:
    {
        // Without a car there is nothing to throw: the plate waits, armed.
        Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject(Vo::CurrentCarName::Get()) : nullptr;
        if (!car)
            break;
        const Hx::Vec3 d = car->GetTransform().GetPos() - p;
        if (std::fabs(d.Dot(o.GetColumn(0))) <= half.x && std::fabs(d.Dot(o.GetColumn(1))) <= half.y &&
            std::fabs(d.Dot(o.GetColumn(2))) <= half.z)
        {
            phase = PhaseLaunching;
            launchTimer = LaunchTime;
            Debug::Verbose("[hazard] flipper launches");
        }
        break;
    }
    case PhaseLaunching:
        if (launchTimer > 0.0f)
        {
            body->SetVelocity(Hx::Vec3(0.0f, 0.0f, LaunchSpeed));
            // The time is taken off after the push, so a dt of 0.04 gives three pushes (0.1, 0.06,
            // 0.02) before the phase changes.
            launchTimer -= dt;
        }
        else
            phase = PhaseReturning;
        break;
    case PhaseReturning:
        if (p.z > restPosition.z)
            body->SetVelocity(Hx::Vec3(0.0f, 0.0f, -ReturnSpeed));
        else
        {
            // Back at rest and still: a plate left sinking would sink without end.
            body->SetVelocity(Hx::Vec3());
            // The last step down may end below the rest height, so the plate is put back exactly
            // and no error builds up over launches.
            body->SetPosition(restPosition);
            body->SetSavedPosition(restPosition);
            phase = PhaseArmed;
        }
        break;
    }
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
    {
        DebugSetLineColor(Hx::Vec3(1.0f, 0.0f, 0.0f));
        DebugDrawOrientedBox(half, p, o.m);
    }
}
