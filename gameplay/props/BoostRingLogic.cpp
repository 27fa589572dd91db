/*
 * Takes the object named "Car" through a cycle: an armed ring pulls it in and tests for a pass, a
 * boosting ring pushes it every frame, and a cooling ring waits. One timer serves both timed
 * states, so whatever changes the state also loads the timer with the next length. VUpdate sets
 * boostDirection before OnCarPassed, which gives the first push in the same frame. The spinner is
 * held by handle and turned at the end of an update.
 */
#include "gameplay/props/BoostRingLogic.h"

#include "audio/GhostEngine_.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Mtx44.h"
#include "hexmoor/math/Rand.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/IEnumLogicMarker.h"
#include "physics/BodyRigid.h"
#include "platform/sound/NameHash.h"
#include "vehicle/CarLogic.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* TweakStep = " step = 0.05 ";
// 64 of these make a full turn. VUpdate applies one step a frame whatever dt is, so the spin rate
// follows the frame rate.
constexpr float SpinnerStep = static_cast<float>(M_PI) / 32.0f;
// The share of the velocity across the boost direction that each second of boost removes.
constexpr float CrossDamping = 0.15f;

RenderMesh* MeshOf(Hx::GameObject* object)
{
    return object ? static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)) : nullptr;
}
} // namespace

BoostRingLogic::~BoostRingLogic()
{
    if (Hx::GameObject* object = spinner.getNonConst())
        object->Destroy();
}

void BoostRingLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&boostStrength, "boost_strength_", TweakStep);
    visitor->VVisitFloat(&heatHealed, "heat_healed_", TweakStep);
}

void BoostRingLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(boostStrength, "boost_strength_", "Float");
    stream->Serialize(heatHealed, "heat_healed_", "Float");
}

void BoostRingLogic::VInitialize(int)
{
    // These fields restart from fixed values; boostStrength and heatHealed are left alone because
    // they come from the data through VSerialize.
    state = StateArmed;
    timer = 0.0f;
    coolDownTime = 0.5f;
    passHalfThickness = 0.5f;
    boostTime = 0.1f;
    pullRadius = 1.5f;
    pullStrength = 5.0f;
    if (!G::Factory || !owner)
        return;
    Hx::GameObject* object = G::Factory->CreateObject("ring_spinner", owner);
    if (!object)
        return;
    // Stored before TurnSpinner is called below, which finds the spinner through this handle and
    // does nothing without one.
    spinner = object->GetHandle();
    RenderMesh* ringMesh = MeshOf(owner);
    if (RenderMesh* spinnerMesh = MeshOf(object); ringMesh && spinnerMesh)
        spinnerMesh->color1 = ringMesh->color1;
    // One of 64 evenly spaced starting angles, so neighbouring rings do not turn in step.
    TurnSpinner(static_cast<float>(Hx::Rand() % 64) * SpinnerStep);
    object->Initialize(0);
}

void BoostRingLogic::VUpdate(float dt)
{
    // Testing the factory and the owner here covers the helpers below, which use both without a
    // test of their own.
    Hx::GameObject* carObject = G::Factory && owner ? G::Factory->GetGameObject("Car") : nullptr;
    auto* car = carObject ? static_cast<CarLogic*>(carObject->GetComponent(CarLogic::ComponentId)) : nullptr;
    if (!car)
        return;
    if (!car->GetBody())
    {
        if (!reportedNoBody)
            Debug::Warning(2, __FILE__, __LINE__, "BoostRingLogic::VUpdate", "Rigid Body Component not found");
        reportedNoBody = true;
        return;
    }
    if (car->GetState() != CarLogic::StateDriving)
    {
        // Also cuts short a boost under way. The timer is refilled on every such frame, so the
        // full cool-down runs only after the car is driving again.
        state = StateCoolingDown;
        timer = coolDownTime;
        return;
    }
    switch (state)
    {
    case StateArmed:
    {
        // In the ring's own space the axis is Y, so local.y is the distance from the ring's plane
        // and x and z give the offset from the axis.
        const Hx::Vec3 local = owner->GetTransform().GetWorld().InverseAffine() * car->GetBody()->GetPosition();
        const float d2 = local.LengthSq();
        if (d2 < pullRadius * pullRadius)
            PullTowardAxis(*car, local, dt);
        // With a half thickness of 0.5, a car at (0.8, 0.4, 0) has d2 = 0.8 and passes; at (0.95,
        // 0.4, 0) d2 is 1.06 and it does not.
        if (std::fabs(local.y) < passHalfThickness && d2 < 1.0f)
        {
            const Hx::Vec3 axis = owner->GetTransform().GetWorldOrient().GetColumn(1);
            // The push points from the car's side of the plane toward the other; a car exactly on
            // the plane is pushed along negative Y.
            boostDirection = local.y >= 0.0f ? axis * -1.0f : axis;
            OnCarPassed(*car, dt);
        }
        break;
    }
    case StateBoosting:
        ApplyBoostImpulse(*car, dt);
        break;
    case StateCoolingDown:
        timer -= dt;
        if (timer < 0.0f)
            state = StateArmed;
        break;
    }
    TurnSpinner(-SpinnerStep);
}

void BoostRingLogic::PullTowardAxis(CarLogic& car, const Hx::Vec3& local, float dt)
{
    Vo::BodyRigid& body = *car.GetBody();
    // Leaving out local.y keeps the pull square to the axis, so it centres the car without driving
    // it through. It is not normalised and so weakens toward the axis.
    const Hx::Vec3 pull = (owner->GetTransform().GetWorldOrient() * Hx::Vec3(local.x, 0.0f, local.z)) * -1.0f;
    Hx::Vec3& velocity = body.GetLinearVelocity();
    // Scaled by speed, so a car at rest is not drawn in. At strength 5, speed 20, dt 0.02 and
    // inverse mass 1, an offset of 0.5 adds 5 * 20 * 0.02 * 0.5 = 1 to the velocity.
    velocity += pull * (pullStrength * velocity.Length() * dt * body.GetInverseMass());
}

void BoostRingLogic::OnCarPassed(CarLogic& car, float dt)
{
    timer = boostTime;
    state = StateBoosting;
    car.wingsToggleCooldown = 0.75f;
    car.wings = true;
    car.SetHeat(std::max(car.GetHeat() - heatHealed, 0.0f));
    // Sent after SetHeat so the sound gets the lowered heat, as a share of the maximum; a maximum
    // of zero sends 0 instead of dividing.
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->SetRTPCValue(Snd::HashName("heat_level"),
                            car.GetHeatMax() > 0.0f ? car.GetHeat() / car.GetHeatMax() : 0.0f,
                            Hx::GhostEngine_::SoundObjectOf(car.GetOwner()));
    car.StartPulse(Hx::Vec4(0.2f, 1.0f, 0.3f, 50.0f), 1.5f);
    ApplyBoostImpulse(car, dt);
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEventByName("Play_RingRipple", Hx::GhostEngine_::SoundObjectOf(owner));
}

void BoostRingLogic::ApplyBoostImpulse(CarLogic& car, float dt)
{
    float step = dt;
    // The last push is cut to the time left, so the total does not depend on the frame rate: a
    // boostTime of 0.1 at dt 0.04 gives steps of 0.04, 0.04 and 0.02.
    if (dt > timer)
    {
        step = timer;
        timer = coolDownTime;
        state = StateCoolingDown;
    }
    else
        timer -= dt;

    Vo::BodyRigid& body = *car.GetBody();
    const Hx::Vec3 v = body.GetLinearVelocity();
    const Hx::Vec3& d = boostDirection;
    // The second term is the velocity across d, reversed. For d = (0, 0, 1) and v = (3, 0, 10) it
    // is (-3, 0, 0), damped to -0.45 in x, while the speed along d is untouched.
    const Hx::Vec3 impulse = (d * boostStrength + (d * v.Dot(d) - v) * CrossDamping) * step;
    // Off the centre, so the push also turns the car a little.
    body.ApplyImpulse(body.GetOrientation().GetColumn(1) * 0.5f, impulse);

    Hx::GameObject* particle = G::Factory->CreateObject("ring_particle");
    if (!particle)
        return;
    particle->GetTransform().SetPos(body.GetPosition());
    particle->GetTransform().SetOrient(body.GetOrientation());
    particle->Initialize(0);
    RenderMesh* ringMesh = MeshOf(owner);
    if (!ringMesh)
        return;
    Hx::Vec4 colour = RenderMesh::UnpackColor(ringMesh->color1);
    colour.w = 1.0f;
    if (RenderMesh* particleMesh = MeshOf(particle))
        particleMesh->SetColor1(colour);
    // The trail fades out in the ring's colour.
    if (auto* fade = static_cast<Hx::IEnumLogicMarker*>(particle->GetComponent(Hx::CID_EnumLogic)))
        fade->SetColours(colour, Hx::Vec4(colour.x, colour.y, colour.z, 0.0f));
}

void BoostRingLogic::TurnSpinner(float angle)
{
    Hx::GameObject* object = spinner.getNonConst();
    if (!object)
        return;
    Hx::Mtx33 orientation = object->GetTransform().GetOrient();
    object->GetTransform().SetOrient(orientation.RotateGYThis(angle));
}
