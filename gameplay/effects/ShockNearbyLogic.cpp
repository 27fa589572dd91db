/*
 * Throws streaks from a moving body to surfaces near it, more often the faster it goes. Each
 * update turns the body's speed into a factor from 0 to 1, which feeds an accumulator of sparks
 * owed and is also sent to the sound engine as the intensity of the loop started in VInitialize.
 * TrySpark casts one ray for each spark owed and, on a hit, fills in a SparkBetweenLogic, which
 * then fades and destroys its object without further help from here.
 */
#include "gameplay/effects/ShockNearbyLogic.h"

#include "audio/GhostEngine_.h"
#include "gameplay/effects/SparkBetweenLogic.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Rand.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/colliders/ColliderAbstract.h"
#include "platform/sound/NameHash.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// A random direction is drawn again while it falls outside the unit ball; each draw lands
// inside with a chance of about a half, so this many misses in a row do not happen.
constexpr int MaxDirectionDraws = 64;
} // namespace

void ShockNearbyLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&minVel, "Min Vel", nullptr);
    visitor->VVisitFloat(&maxVel, "Max Vel", nullptr);
    visitor->VVisitFloat(&maxSparkFrequency, "Max Spark Frequency", nullptr);
    visitor->VVisitFloat(&maxSparkDistance, "Max Spark Distance", nullptr);
}

void ShockNearbyLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(minVel, "Min Vel", "Float");
    stream->Serialize(maxVel, "Max Vel", "Float");
    stream->Serialize(maxSparkFrequency, "Max Spark Frequency", "Float");
    stream->Serialize(maxSparkDistance, "Max Spark Distance", "Float");
}

void ShockNearbyLogic::VInitialize(int)
{
    sparkAccumulator = 0.0f;
    shortestSparkLifetime = 0.2f;
    longestSparkLifetime = 0.3f;
    // Only a warning: SpeedFactor copes with such a range by switching between 0 and 1 at minVel.
    if (!(maxVel > minVel))
        Debug::Warning(1, __FILE__, __LINE__, "ShockNearbyLogic::VInitialize",
                       "\"Max Vel\" %g is not above \"Min Vel\" %g: full sparks above it, none at or below",
                       maxVel, minVel);
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance(); sound && owner)
        sound->PostEventByName("Play_Shock_Loop", Hx::GhostEngine_::SoundObjectOf(owner));
}

float ShockNearbyLogic::SpeedFactor(float speed) const
{
    if (!(maxVel > minVel))
        return speed > minVel ? 1.0f : 0.0f;
    // With minVel 10 and maxVel 30, a speed of 15 gives 0.25. The test above keeps the divisor
    // over 0.
    return std::clamp((speed - minVel) / (maxVel - minVel), 0.0f, 1.0f);
}

void ShockNearbyLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    const auto* body = static_cast<Vo::BodyRigid*>(owner->GetComponent(Vo::BodyRigid::ComponentId));
    if (!body)
    {
        // Said once for each object, since the body is looked up again in every update.
        if (!bodyReported)
            Debug::Warning(1, __FILE__, __LINE__, "ShockNearbyLogic::VUpdate",
                           "\"%s\" has no rigid body: it cannot throw sparks",
                           owner->GetBlueprintName().c_str());
        bodyReported = true;
        return;
    }
    const float f = SpeedFactor(body->GetLinearVelocity().Length());
    // A frequency of 30 at factor 0.5 and a step of 1/60 adds 0.25 a frame.
    sparkAccumulator = std::min(sparkAccumulator + maxSparkFrequency * f * dt, MaxSparksPerFrame);
    // Any amount above 0 throws a spark, so the accumulator may go below 0 and the debt is paid
    // off first. From 0.25 it drops to -0.75, three more frames of 0.25 bring it to 0 without a
    // spark, and the fourth throws the next: 15 a second at 60 frames.
    while (sparkAccumulator > 0.0f)
    {
        // A ray that hits nothing is paid for like one that does, so the frequency counts
        // attempts, not visible streaks.
        TrySpark();
        sparkAccumulator -= 1.0f;
    }
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->SetRTPCValue(Snd::HashName("shock_intensity"), f, Hx::GhostEngine_::SoundObjectOf(owner));
}

void ShockNearbyLogic::TrySpark()
{
    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    if (!physics || !owner || !G::Factory)
        return;
    Hx::Vec3 r;
    bool found = false;
    for (int draw = 0; draw < MaxDirectionDraws && !found; ++draw)
    {
        // Only x and z are shifted down by 1; y is not, which keeps the direction in the upper
        // half.
        r.z = std::fmod(RandomRawFloat(), 2.0f) - 1.0f;
        r.y = std::fmod(RandomRawFloat(), 1.0f);
        r.x = std::fmod(RandomRawFloat(), 2.0f) - 1.0f;
        const float lengthSq = r.LengthSq();
        // Keeping only draws inside the ball stops directions from crowding towards the corners of
        // the box; a zero vector has no direction to normalise.
        found = lengthSq < 1.0f && lengthSq != 0.0f;
    }
    if (!found)
        return;
    r.NormalizeThis();
    const float d = maxSparkDistance;
    // With maxSparkDistance 4 a ray straight along the second axis reaches 8, and one square to it
    // reaches 4.
    const Hx::Vec3 localRay(r.x * d, 2.0f * r.y * d, r.z * d);
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 ray = transform.GetWorldOrient() * localRay;
    Vo::ColliderAbstract* own = Vo::FindObjectCollider(owner);
    Vo::RayCastHit hit;
    if (!physics->RayCastNoDynamic(transform.GetPos(), ray, own, hit) || !hit.collider)
        return;
    Hx::GameObject* other = hit.collider->GetOwner();
    if (!other)
        return;

    std::string name = "sparkdeadX";
    name.back() = static_cast<char>('1' + Hx::Rand() % 4);
    Hx::GameObject* spark = G::Factory->CreateObject(name.c_str());
    if (!spark)
        return;
    spark->Initialize(0);
    auto* streak = static_cast<SparkBetweenLogic*>(spark->GetComponent(SparkBetweenLogic::ComponentId));
    if (!streak)
    {
        // Without its streak the spark would never end.
        spark->Destroy();
        return;
    }
    streak->endA = owner->GetHandle();
    streak->endB = other->GetHandle();
    streak->mode = SparkBetweenLogic::BetweenObjectPoints;
    // The point of this object's surface that faces the ray, in this object's frame.
    Hx::Vec3 surface = transform.GetPos();
    if (own)
        own->Support(surface, ray);
    // Both ends are stored in their objects' own frames, as BetweenObjectPoints expects, so the
    // streak stays attached when either object moves. Without a collider of its own the object's
    // position serves as the first end.
    streak->pointA = transform.GetWorld().InverseAffine().MultVec(surface);
    streak->pointB = other->GetTransform().GetWorld().InverseAffine().MultVec(hit.point);
    streak->brightness = 10.0f;
    // With 0.2 and 0.3 from VInitialize, a draw of 512 gives 0.25 seconds; the longest lifetime
    // itself is just out of reach.
    streak->lifetime = shortestSparkLifetime + static_cast<float>(Hx::Rand() % 1024) *
                                                   (longestSparkLifetime - shortestSparkLifetime) / 1024.0f;
}
