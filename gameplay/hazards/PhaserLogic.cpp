/*
 * Flies a shot forward step by step and ends it on a hit, on a player reset or when its time runs
 * out. VInitialize starts the flight clock and subscribes to the reset message; VUpdate casts a
 * ray along the coming step and either moves the shot or leaves an explosion at the hit point.
 */
#include "gameplay/hazards/PhaserLogic.h"

#include "gamecore/CurrentCarName.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"
#include "physics/colliders/ColliderAbstract.h"

namespace Vo
{

PhaserLogic::~PhaserLogic()
{
    // Without this the message system would keep a handler on a deleted shot. The flag keeps the
    // call paired with a real subscription.
    if (subscribed)
        Hx::Message_System::GetInstance()->Unsubscribe(this, PlayerResetAtCheckpointMessage::Id);
}

void PhaserLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&speed, "Speed", " step = 0.05 min = 0.01");
}

void PhaserLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(speed, "Speed", "Float");
}

void PhaserLogic::VInitialize(int arg)
{
    flightTime = 0.0f;
    // The flight clock restarts on each call, but the subscription is made once.
    if (arg || subscribed)
        return;
    Hx::Message_System::GetInstance()->Subscribe(this, &PhaserLogic::OnPlayerReset,
                                                 PlayerResetAtCheckpointMessage::Id);
    subscribed = true;
}

// A shot still in flight when the car comes back at a checkpoint would meet it there.
void PhaserLogic::OnPlayerReset(Hx::IMessage*)
{
    if (owner)
        owner->Destroy();
}

// The step is cast before it is taken, so a fast shot cannot pass through a thin wall.
void PhaserLogic::VUpdate(float dt)
{
    // Without a current car the shot hangs where it is and its flight time does not run.
    if (dt == 0.0f || !owner || !G::Factory || !G::Factory->GetGameObject(CurrentCarName::Get()))
        return;
    flightTime += dt;
    if (flightTime > MaxFlightTime)
    {
        owner->Destroy();
        return;
    }
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 position = transform.GetPos();
    // At speed 100 and dt 0.02 the step, and so the ray, is 2 units long.
    const Hx::Vec3 step = transform.GetOrient().GetColumn(2) * (speed * dt);
    RayCastHit hit;
    PhysicsManager_* physics = PhysicsManager_::GetInstance();
    // The shooter's collider is looked up from the handle at each step, so a shooter that has gone
    // leaves no stale pointer to exclude.
    if (physics && physics->RayCast(position, step, FindObjectCollider(shooter.getNonConst()), hit))
    {
        if (Hx::GameObject* explosion = G::Factory->CreateObject("PhaserExplosion"))
        {
            explosion->GetTransform().SetPos(hit.point);
            explosion->Initialize(0);
        }
        owner->Destroy();
        return;
    }
    transform.SetPos(position + step);
}

} // namespace Vo
