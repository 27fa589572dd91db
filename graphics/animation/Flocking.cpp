/*
 * Steers one flock member per update: gathers the members ahead, adds five accelerations in order
 * of priority up to a limit, moves and turns the transform, and leaves the swim values in column 2
 * of its orientation. VInitialize enters the member in FlockRegistry and the destructor takes it
 * out; in between, VUpdate reports its moves there so that later searches see them. The target
 * comes from the current FishZone, or else from the car. The parameters, the neighbour list and
 * the default targets are shared by all members.
 */
#include "graphics/animation/Flocking.h"

#include "graphics/animation/FishZone.h"
#include "graphics/animation/FlockRegistry.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/math/Rand.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"

#include <algorithm>
#include <cmath>

FlockParameters Flocking::parameters;
std::vector<Hx::Transform*> Flocking::neighbours;
std::vector<Hx::Vec3> Flocking::defaultTargets;

namespace
{

bool Moving(const Hx::Vec3& v)
{
    return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) > 0.001f;
}

// Turning fades in between the turn-start and the full-turn speed.
float ScaledTurn(float angle, float speed, float fullTurnSpeed)
{
    // With a full-turn speed of 13, a speed of 8 turns by (8 - 3) / 10, half the angle. Below 3
    // the sign would flip, so callers must stay above that.
    return speed < fullTurnSpeed ? (speed - 3.0f) * angle / (fullTurnSpeed - 3.0f) : angle;
}

} // namespace

Flocking::~Flocking()
{
    if (registered && owner)
        FlockRegistry::Instance().Remove(&owner->GetTransform());
}

void Flocking::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    const char* step = " step = 0.05 ";
    visitor->VVisitFloat(&parameters.maxNeighborDist, "MaxNeighborDist", step);
    visitor->VVisitFloat(&parameters.idealNeighborDist, "IdealNeighborDist", step);
    visitor->VVisitFloat(&parameters.maxMoveAcc, "MaxMoveAcc", step);
    visitor->VVisitFloat(&parameters.moveApartMult, "MoveApartMult", step);
    visitor->VVisitFloat(&parameters.defaultSpeed, "DefaultSpeed", step);
    visitor->VVisitFloat(&parameters.avoidAcc, "AvoidAcc", step);
    visitor->VVisitFloat(&parameters.maxAcc, "MaxAcc", step);
    visitor->VVisitBool(&parameters.drawDebug, "DrawDebug", nullptr);
}

void Flocking::VInitialize(int arg)
{
    if (arg || !owner)
        return;
    if (defaultTargets.empty())
        defaultTargets = {{-7.4962f, -9.7438f, 3.0f},   {-86.5853f, 78.081f, 3.0f},
                          {-85.3052f, -11.6266f, 3.0f}, {-78.9802f, -90.7863f, 3.0f},
                          {6.5217f, -73.5018f, 3.0f},   {70.3462f, -66.7154f, 3.0f},
                          {13.2701f, 96.925f, 3.0f},    {80.8607f, 88.8072f, 3.0f},
                          {79.9188f, 9.2644f, 3.0f},    {-38.901f, 35.7711f, 23.8158f}};
    // Stands as the target when PickTarget finds neither a zone nor a car.
    target = defaultTargets[static_cast<size_t>(Hx::Rand()) % defaultTargets.size()];
    if (!registered)
        FlockRegistry::Instance().Add(&owner->GetTransform());
    registered = true;
    PickTarget();
}

void Flocking::PickTarget()
{
    const unsigned zone = FishZone::currentZone;
    // The index can outlast its zone, hence the checks; GetRandomPoint itself relies on the owner.
    // Without a zone the target is the car's position plus three times its GetFakeVel, and with
    // neither the old target stays.
    if (zone < FishZone::s_zones.size() && FishZone::s_zones[zone] && FishZone::s_zones[zone]->GetOwner())
    {
        target = FishZone::s_zones[zone]->GetRandomPoint();
        return;
    }
    if (Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject("Car") : nullptr)
    {
        Hx::Transform& transform = car->GetTransform();
        target = transform.GetPos() + transform.GetFakeVel() * 3.0f;
    }
}

// A member nearly straight ahead is entered three times in a row and so weighs three times as much
// in separation, cohesion and the velocity average: velocities 4 (straight ahead) and 0 (to the
// side) average (3 * 4 + 0) / 4 = 3. VUpdate relies on the copies being adjacent.
void Flocking::GatherNeighbours(Hx::Transform* member)
{
    static std::vector<FlockGrid::Ahead> ahead;
    neighbours.clear();
    const std::vector<Hx::Transform*>& members = FlockRegistry::Instance().GetMembers();
    FlockRegistry::Instance().FindAhead(member, parameters.maxNeighborDist, ahead);
    for (const FlockGrid::Ahead& found : ahead)
    {
        neighbours.push_back(members[found.index]);
        if (found.straight)
        {
            neighbours.push_back(members[found.index]);
            neighbours.push_back(members[found.index]);
        }
    }
}

Hx::Vec3 Flocking::Avoidance(const Hx::Vec3& position, float dt)
{
    const FlockParameters& p = parameters;
    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    Vo::RayCastHit hit;
    bool hitSomething = false;
    if (Moving(velocity) && physics)
    {
        const Hx::Vec3 heading = velocity.Normalize();
        const Hx::Vec3 probe = (heading * p.maxNeighborDist + velocity * dt) * 2.0f;
        hitSomething = physics->RayCastStatic(position, probe, hit);
        if (hitSomething)
        {
            const float c = heading.Dot(hit.normal);
            const Hx::Vec3 m = hit.normal + RandomVec3(-0.4f, 0.4f) * c;
            const Hx::Vec3 reflected = heading - m * (2.0f * m.Dot(heading));
            const float closeness = p.maxNeighborDist - (hit.point - position).Length();
            // The mirrored heading plus a small push off the surface, stronger the nearer the hit:
            // with the default settings a hit at distance 9.5 gives a factor of 600 * 9.5 / 19 =
            // 300.
            avoidance = (m * 0.3f + reflected) * (p.avoidAcc * closeness / p.maxNeighborDist);
        }
    }
    // Without a hit the last push dies away per update rather than at once: after four updates
    // about 0.32 of it is left.
    if (!hitSomething)
        avoidance = avoidance * 0.75f;
    if (p.drawDebug && hitSomething)
        if (Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent())
        {
            draw->VSetShapeColor(Hx::Vec3(0, 1, 0));
            draw->VDrawCircle(hit.normal, hit.point, 3.0f);
            draw->VSetLineColor(Hx::Vec3(1, 1, 0));
            draw->VDrawLine(hit.point, hit.point + avoidance);
            draw->VSetLineColor(Hx::Vec3(1, 0, 0));
            draw->VDrawLine(hit.point, hit.point - avoidance);
        }
    return avoidance;
}

void Flocking::VUpdate(float dt)
{
    if (Hx::GameStateManager_::GetCurrentMode() != Hx::ActivationPlay || !owner)
        return;
    const FlockParameters& p = parameters;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 position = transform.GetPos();
    // Searched even in a frame that ends in a jump, so that the member still takes part in the
    // registry's pass, which ends when a member searches a second time.
    GatherNeighbours(&transform);
    const size_t n = neighbours.size();

    if (FishZone::zoneChanged)
    {
        PickTarget();
        transform.SetPos(target);
        transform.SetInvalid(true);
        FlockRegistry::Instance().Moved(&transform);
        return;
    }
    if ((position - target).LengthSq() < 36.0f)
        PickTarget();

    // The index is the priority, not the order of filling: avoidance, separation, cohesion,
    // matching velocities, heading for the target.
    Hx::Vec3 a[5];
    const float ideal = p.idealNeighborDist * p.idealNeighborDist;
    // A neighbour straight ahead comes three times in a row: unless it stands on this member's
    // spot (a fresh random push each time), its shares are worked out once.
    Hx::Transform* previous = nullptr;
    bool coincident = false;
    int slot = 0;
    Hx::Vec3 share;
    Hx::Vec3 otherVelocity;
    for (Hx::Transform* other : neighbours)
    {
        if (other != previous || coincident)
        {
            previous = other;
            Hx::Vec3 d = other->GetPos() - position;
            float s = d.LengthSq();
            // Two members on one spot: as if the other stood at a random distance ahead.
            coincident = s < 0.001f;
            if (coincident)
            {
                s = ideal * 0.1f;
                d = Hx::Vec3(RandomRawFloat(), RandomRawFloat(), RandomRawFloat());
            }
            const float length = d.Length();
            // Zero at the ideal distance. With the defaults, half that distance gives ratio 3 and
            // a push of 0.5 * 3 * 150 = 225; twice that distance gives -0.75 and a pull of 112.5.
            const float ratio = ideal / s - 1.0f;
            const Hx::Vec3 u = d * (1.0f / length);
            // Slot 0 means no share is added: at length zero u has no direction and would spoil
            // the sum.
            slot = length > 0.0f ? (ratio >= 0.0f ? 1 : 2) : 0;
            share =
                ratio >= 0.0f ? u * (-p.moveApartMult * ratio * p.maxMoveAcc) : u * (-ratio * p.maxMoveAcc);
            otherVelocity = other->GetFakeVel();
        }
        if (slot)
            a[slot] += share;
        a[3] += otherVelocity;
    }
    if (n > 0)
        a[3] = (a[3] * (1.0f / static_cast<float>(n)) - transform.GetFakeVel()) * 5.5f;
    const Hx::Vec3 toTarget = target - position;
    if (Moving(toTarget))
        a[4] = (toTarget.Normalize() * p.defaultSpeed - velocity) * 0.05f;
    a[0] = Avoidance(position, dt);

    // Higher priorities first: the one that overflows the limit gets only what is left.
    Hx::Vec3 sum;
    const float limitSq = p.maxAcc * p.maxAcc;
    for (const Hx::Vec3& step : a)
    {
        const Hx::Vec3 next = sum + step;
        if (next.LengthSq() <= limitSq)
        {
            sum = next;
            continue;
        }
        const float stepSq = step.LengthSq();
        if (stepSq > 0.0f)
        {
            const float along = next.Dot(step);
            // Solves for the part of the step to take back so that the sum's length is the limit:
            // 50 + 30 along one line at limit 60 gives (2400 - 1800) / 900, two thirds of 30,
            // which leaves 60. Rounding could push the root's argument below zero, hence the max.
            const float root =
                std::sqrt(std::max(along * along - stepSq * (next.LengthSq() - limitSq), 0.0f));
            sum = next - step * ((along - root) / stepSq);
        }
        break;
    }
    velocity = (velocity + sum * dt) * 0.98f;
    transform.SetPos(position + velocity * dt);
    transform.SetInvalid(true);
    FlockRegistry::Instance().Moved(&transform);

    // Restore the body frame the swim values replaced last time.
    Hx::Mtx33 o = transform.GetOrient();
    // Column 2 still holds bend, phase and amplitude from the last update. The code below needs a
    // true axis there, so it is rebuilt from the other two before anything reads it.
    o.SetColumn(o.GetColumn(0).Cross(o.GetColumn(1)), 2);
    transform.SetOrient(o);
    const Hx::Mtx33 body = o;

    float bend = 0.0f;
    const Hx::Vec3 l(velocity.Dot(body.GetColumn(0)), velocity.Dot(body.GetColumn(1)),
                     velocity.Dot(body.GetColumn(2)));
    const float speed = velocity.Length();
    if (speed > turnStartSpeed)
    {
        if (std::fabs(l.x) + std::fabs(l.y) > 0.001f)
        {
            // Zero when moving along the body's forward axis, column 1. The bend is divided by the
            // speed, so the same turn curves the body less when fast.
            const float yaw = ScaledTurn(std::atan2(-l.x, l.y), speed, fullTurnSpeed);
            transform.RotateLocalZRad(yaw);
            bend = bendFactor / speed * yaw;
        }
        if (std::fabs(l.y) + std::fabs(l.z) > 0.001f)
            transform.RotateLocalXRad(ScaledTurn(std::atan2(l.z, l.y), speed, fullTurnSpeed));
    }
    const float level = 0.05f;
    // Both angles are zero once columns 0 and 1 have no third component and that of column 2 is
    // positive; until then the body levels by at most 0.05 radians per axis and update.
    transform.RotateLocalXRad(std::clamp(std::atan2(-body.m[7], body.m[8]), -level, level));
    transform.RotateLocalYRad(std::clamp(std::atan2(body.m[6], body.m[8]), -level, level));
    localVelocity = l;

    smoothedThrust = 0.1f * sum.Dot(body.GetColumn(1)) + 0.9f * smoothedThrust;
    const float scaleX = transform.GetScaleX();
    // A member of no size has nothing to swim with.
    const float x = scaleX != 0.0f ? std::max(smoothedThrust - thrustOffset, 0.0f) / (scaleX * scaleX) : 0.0f;
    const float amplitude = std::min(amplitudeFactor * x, 1.0f);
    const float rate = std::min(swimRateFactor * x, maxSwimRate);
    swimPhase += rate * dt;
    swimPhase -= std::floor(swimPhase);
    Hx::Mtx33 swim = transform.GetOrient();
    // Has to come after the turns, since from here on the matrix is no rotation. Column 1, which
    // the neighbour search reads as forward, is left alone.
    swim.SetColumn(Hx::Vec3(scaleX != 0.0f ? bend / scaleX : 0.0f, swimPhase, amplitude), 2);
    transform.SetOrient(swim);
    transform.SetInvalid(true);
}
