/*
 * Moves a shard by setting the velocities of its rigid body, while its transform is only read.
 * Launch and Fire store what the flight needs and switch the state; VUpdate acts on that state and
 * calls Arrive once the ground plane is crossed. Launch has to come before Fire, which takes
 * neither speed nor turn rate. The marker handed to Fire is destroyed on arrival, on Reset or with
 * the shard.
 */
#include "gameplay/hazards/ShardLogic.h"

#include "audio/GhostEngine_.h"
#include "gameplay/hazards/HazardBody.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

namespace
{
// Nearly on course, the turn eases off in proportion to the squared sine of the angle left
// (1 / 0.15, so the easing meets the full turn where it starts).
constexpr float OnCourse = 0.15f;
constexpr float EaseFactor = 6.6666665f;

// Clears the handle even when nothing was destroyed, so a second call finds no object.
void Release(Hx::GameObjectHandle& handle)
{
    if (Hx::GameObject* object = handle.getNonConst(); object && G::Factory)
        G::Factory->DestroyGameObject(object);
    handle = Hx::GameObjectHandle();
}
} // namespace

ShardLogic::~ShardLogic()
{
    Release(marker);
}

void ShardLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(spinSpeed, "Spin Speed", "Float");
}

void ShardLogic::VInitialize(int)
{
    state = Idle;
    timer = 0.0f;
}

// The rise direction is taken once, here: the spin about Z turns the shard's own Y axis, and a
// rise that followed it would curve.
void ShardLogic::Launch(float flightSpeed, float flightTurnRate)
{
    speed = flightSpeed;
    turnRate = flightTurnRate;
    state = Rising;
    timer = 0.0f;
    if (owner)
        riseDirection = owner->GetTransform().GetOrient().GetColumn(1);
}

void ShardLogic::Fire(const Hx::Vec3& target, const Hx::Vec3& normal,
                      const Hx::GameObjectHandle& targetMarker)
{
    targetPoint = target;
    targetNormal = normal;
    state = Homing;
    marker = targetMarker;
}

// impactPosted stays as it is until the first Idle update with a nonzero dt clears it.
void ShardLogic::Reset()
{
    state = Idle;
    timer = 0.0f;
    HazardBody::Stop(HazardBody::Of(owner));
    Release(marker);
}

void ShardLogic::VUpdate(float dt)
{
    if (dt == 0.0f || !owner)
        return;
    Vo::BodyRigid* body = HazardBody::Of(owner);
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 forward = transform.GetOrient().GetColumn(2);
    switch (state)
    {
    case Idle:
        impactPosted = false;
        break;
    case Rising:
        timer += dt;
        if (!body)
            break;
        if (timer <= 1.0f)
        {
            // The speed grows with time: at Z scale 2 and timer 0.5 it is 2.5 units a second, and
            // the whole second covers about 1.25 times the scale.
            body->SetVelocity(riseDirection * (transform.GetScaleZ() * timer * 2.5f));
            body->SetAngularVelocity(forward * (spinSpeed * timer));
        }
        else
        {
            HazardBody::Stop(body);
            body->SetAngularVelocity(forward * spinSpeed);
        }
        break;
    case Homing:
    {
        const Hx::Vec3 toTarget = targetPoint - transform.GetPos();
        // A positive first product puts the shard below the plane through the target; the second
        // requires the nose to point into the ground.
        if (targetNormal.Dot(toTarget) > 0.0f && targetNormal.Dot(forward) < 0.0f)
        {
            Arrive();
            break;
        }
        Hx::Vec3 axis = forward.Cross(toTarget);
        // As forward has unit length, v / w is the squared sine of the angle to the target. At
        // 0.075 the ease is 0.5; from 0.15 up the turn is full. The sine is also small with the
        // target straight behind, hence the test of the dot product below.
        const float v = axis.LengthSq();
        const float w = toTarget.LengthSq();
        float ease = 1.0f;
        if (v > 0.0f)
            axis.NormalizeThis();
        if (w > 0.0f && v / w < OnCourse && toTarget.Dot(forward) > 0.0f)
            ease = v / w * EaseFactor;
        if (body)
        {
            body->SetAngularVelocity(axis * (turnRate * ease) + forward * spinSpeed);
            body->SetVelocity(forward * speed);
        }
        break;
    }
    case Done:
        break;
    }
}

void ShardLogic::Arrive()
{
    HazardBody::Stop(HazardBody::Of(owner));
    state = Done;
    if (!impactPosted)
    {
        impactPosted = true;
        if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
            sound->PostEventByName("Play_Shard_Impact", Hx::GhostEngine_::SoundObjectOf(owner));
    }
    Hx::GameObject* target = marker.getNonConst();
    if (!target || !G::Factory)
        return;
    // The wave takes its place from the shard but its orientation from the marker, so the marker
    // is released only afterwards.
    if (Hx::GameObject* wave = G::Factory->CreateObject("ShardShockwave"))
    {
        wave->GetTransform().SetPos(owner->GetTransform().GetPos());
        wave->GetTransform().SetOrient(target->GetTransform().GetOrient());
        wave->Initialize(0);
    }
    Release(marker);
}
