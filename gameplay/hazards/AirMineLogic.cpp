/*
 * Steers a mine by writing velocities to its rigid body, with the physics doing the moving. A
 * frame goes through its choices in a fixed order: dev pause, contact with a car, chase, idle
 * bobbing. Contact is read from the owner's collected collisions and ends the frame with the
 * explosion; otherwise the distance to the current car picks between chase and bobbing. These two
 * share one timer, the phase of the colour pulse and of the bob, which runs seven times faster
 * during a chase.
 */
#include "gameplay/hazards/AirMineLogic.h"

#include "gamecore/CurrentCarName.h"
#include "gameplay/hazards/MineDetonation.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/CollisionInfoCollector.h"
#include "physics/colliders/ColliderAbstract.h"
#include "vehicle/ControllerCar.h"

#include <cmath>

namespace
{
constexpr const char* ReadOnly = " readonly=true ";

bool InDevPause()
{
    const Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance();
    return states && states->GetActiveState() == Hx::ActivationDevPause;
}

void SetColour(Hx::GameObject& object, const Hx::Vec4& colour)
{
    if (auto* mesh = static_cast<RenderMesh*>(object.GetComponent(RenderMesh::ComponentId)))
        mesh->SetColor1(colour);
}
} // namespace

void AirMineLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&rotationAmount, "Rotation Amount", nullptr);
    visitor->VVisitFloat(&floatingDistance, "Floating Distance", nullptr);
    visitor->VVisitFloat(&floatingSpeed, "Floating Speed", nullptr);
    // The two attacking values are shown for reading; they come in through VSerialize.
    visitor->VVisitFloat(&attackingDistance, "Attacking Distance", ReadOnly);
    visitor->VVisitFloat(&attackingSpeed, "Attacking Speed", ReadOnly);
}

void AirMineLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(rotationAmount, "Rotation Amount", "Float");
    stream->Serialize(floatingDistance, "Floating Distance", "Float");
    stream->Serialize(floatingSpeed, "Floating Speed", "Float");
    stream->Serialize(attackingDistance, "Attacking Distance", "Float");
    stream->Serialize(attackingSpeed, "Attacking Speed", "Float");
}

// Mines placed together must not bob in step.
void AirMineLogic::VInitialize(int)
{
    timer = RandomRawFloat();
}

bool AirMineLogic::TouchesCar() const
{
    const auto* collector = static_cast<Vo::CollisionInfoCollector*>(
        owner->GetComponent(Vo::CollisionInfoCollector::ComponentId));
    if (!collector)
        return false;
    // What counts is a ControllerCar on the other body's owner, so any car sets the mine off, not
    // just the one named by CurrentCarName. Records without another body or without an owner are
    // passed over.
    for (const Vo::CollectedCollision& record : collector->GetRecords())
    {
        Hx::GameObject* other = record.other ? record.other->GetOwner() : nullptr;
        if (other && other->GetComponent(Vo::ControllerCar::ComponentId))
            return true;
    }
    return false;
}

void AirMineLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    if (InDevPause())
    {
        timer = 0.0f;
        return;
    }
    if (TouchesCar())
    {
        // The explosion destroys the mine, so the frame ends here, before the owner is used again.
        ExplodeAirMine();
        return;
    }
    auto* body = static_cast<Vo::BodyRigid*>(owner->GetComponent(Vo::BodyRigid::ComponentId));
    if (!body)
    {
        if (!bodyReported)
            Debug::Warning(1, __FILE__, __LINE__, "AirMineLogic::VUpdate",
                           "\"%s\" has no rigid body: it cannot move", owner->GetBlueprintName().c_str());
        bodyReported = true;
        return;
    }
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 position = transform.GetPos();
    Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject(Vo::CurrentCarName::Get()) : nullptr;
    if (car)
    {
        const Hx::Vec3 toCar = car->GetTransform().GetPos() - position;
        const float d2 = toCar.LengthSq();
        // Squares are compared, so the root is taken only in a chase. With an attacking distance
        // of 10 and the car at (3, 4, 0) from the mine, 25 < 100 holds and the velocity is (0.6,
        // 0.8, 0) times the attacking speed.
        if (d2 < attackingDistance * attackingDistance)
        {
            // A car right on the mine gives no direction: the mine keeps its velocity.
            if (d2 != 0.0f)
                body->SetVelocity(toCar / std::sqrt(d2) * attackingSpeed);
            timer += 7.0f * dt;
            SetColour(*owner,
                      Hx::Vec4(0.5f * (std::sin(3.0f * timer) + 1.0f), 25.0f / 255.0f, 12.0f / 255.0f, 7.0f));
            return;
        }
    }
    timer += dt;
    const Hx::Vec3 up = transform.GetWorldOrient().GetColumn(2);
    const float f = floatingSpeed;
    // This is the time derivative of sin(f * timer) * floatingDistance * scale, so the swing is
    // twice that distance from end to end, whatever the speed. Speed 2 and distance 0.5 at scale 1
    // give a peak velocity of 1 and a swing of 1.
    body->SetVelocity(up * (f * std::cos(f * timer) * floatingDistance * transform.GetScaleX()));
    // The sine here against the cosine above puts the rocking a quarter cycle away from the
    // bobbing.
    body->SetAngularVelocity(up * (f * std::sin(f * timer) * rotationAmount));
    SetColour(*owner, Hx::Vec4(1.0f, 0.6f * 0.5f * (std::sin(3.0f * timer) + 1.0f), 25.0f / 255.0f, 3.0f));
}

void AirMineLogic::ExplodeAirMine()
{
    if (owner)
        MineDetonation::Explode(*owner, MineDetonation::Kind::AirMine);
}
