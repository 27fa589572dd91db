/*
 * Steers a rolling barrel by changing its rigid body's spin, and lets the physics move it. The
 * spawner sets the spin rate, the line and its own handle before the barrel is initialized;
 * VUpdate then compares a point ahead of the barrel with that line, turns the spin axis and tops
 * up the spin. On destruction the barrel takes itself off the spawner's list, if the spawner still
 * exists.
 */
#include "gameplay/hazards/BarrelLogic.h"

#include "audio/GhostEngine_.h"
#include "gameplay/hazards/BarrelSpawnerLogic.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/CollisionInfoCollector.h"
#include "platform/sound/NameHash.h"

#include <cmath>

namespace
{
constexpr float FallOutHeight = -70.0f;
constexpr float LoudImpact = 30.0f;
} // namespace

BarrelLogic::~BarrelLogic()
{
    Hx::GameObject* spawnerObject = spawner.getNonConst();
    auto* logic =
        spawnerObject
            ? static_cast<BarrelSpawnerLogic*>(spawnerObject->GetComponent(BarrelSpawnerLogic::ComponentId))
            : nullptr;
    if (logic && owner)
        logic->RemoveBarrel(owner->GetHandle());
}

void BarrelLogic::VInitialize(int)
{
    age = 0.0f;
    flipAge = 4.0f;
}

bool BarrelLogic::SetPath(float x, float y, float dx, float dy)
{
    originX = x;
    originY = y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The negated test also catches NaN, for which any ordered comparison is false; infinity needs
    // the second test.
    if (!(length > 0.0f) || !std::isfinite(length))
    {
        directionX = directionY = 0.0f;
        return false;
    }
    directionX = dx / length;
    directionY = dy / length;
    return true;
}

void BarrelLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 position = transform.GetPos();
    if (position.z < FallOutHeight)
    {
        owner->Destroy();
        return;
    }
    auto* body = static_cast<Vo::BodyRigid*>(owner->GetComponent(Vo::BodyRigid::ComponentId));
    const Hx::Vec3 spinAxis = body ? body->GetOrientation().GetColumn(2) : transform.GetOrient().GetColumn(2);

    // Where the barrel will roll, 20 x its spin ahead, against the nearest point of its line.
    const float aheadX = position.x + 20.0f * spinRate * spinAxis.y;
    // A barrel spinning about a level axis (x, y) rolls toward (y, -x). With axis (0, 1) and a
    // spin rate of 2, the point ahead lies 40 further along X.
    const float aheadY = position.y - 20.0f * spinRate * spinAxis.x;
    const float along = directionX * (aheadX - originX) + directionY * (aheadY - originY);
    const float offX = originX + directionX * along - position.x;
    const float offY = originY + directionY * along - position.y;
    const float offLength = std::sqrt(offX * offX + offY * offY);
    // Lies between -1 and 1. On a line along X from the origin, a barrel at (10, 3) with the point
    // ahead at (50, 3) gets the offset (40, -3); against the axis (0, 1) that is about -0.075, a
    // slight clockwise turn back to the line. The 0.001 floor avoids dividing by zero.
    float steer = offLength > 0.001f ? (offX * spinAxis.x + offY * spinAxis.y) / offLength : 0.0f;
    if (age > flipAge)
        steer = -steer;

    if (body)
    {
        Hx::Vec3& spin = body->GetAngularVelocity();
        spin.z += steer * dt * 30.0f;
        const float rate = spin.Length();
        // Spin is added but not braked: at a rate of 3 with a spin rate of 5, 2 is added along the
        // axis, while a faster barrel is left alone.
        if (rate < spinRate)
            spin += spinAxis * (spinRate - rate);
    }
    age += dt;
    PlayImpactSound();
}

void BarrelLogic::PlayImpactSound()
{
    const auto* collector = static_cast<Vo::CollisionInfoCollector*>(
        owner->GetComponent(Vo::CollisionInfoCollector::ComponentId));
    Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance();
    if (!collector || !sound)
        return;
    // The dot product measures the speed along the contact normal, so a fast slide along a surface
    // is no impact. The first hard hit ends the search: one sound a frame at most.
    for (const Vo::CollectedCollision& record : collector->GetRecords())
        if (record.relativeVelocity.Dot(record.normal) > LoudImpact)
        {
            sound->PostEvent(Snd::HashName("Play_Barrel_Impact"), Hx::GhostEngine_::SoundObjectOf(owner));
            return;
        }
}
