/*
 * Throws lightning from around the owner to nearby static geometry. VUpdate turns the configured
 * rate into whole tries through a running sum, and TryArc draws a random direction, casts a ray
 * and makes an arc only on a hit. The rate therefore counts tries, and fewer arcs may appear.
 */
#include "gameplay/cinema/CoreBallLogic.h"

#include "gameplay/cinema/CoreArc.h"
#include "gameplay/effects/SparkBetweenLogic.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"

#include <cmath>
#include <cstdio>

namespace
{

// In [-1, 1).
float RandomSigned()
{
    // A raw draw of 2.5 leaves 0.5, which becomes -0.5.
    return std::fmod(RandomRawFloat(), 2.0f) - 1.0f;
}

} // namespace

void CoreBallLogic::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    CoreArc::Reflect(visitor, ArcSettings());
}

void CoreBallLogic::VSerialize(Hx::IStream* stream, unsigned version)
{
    CoreArc::Serialize(stream, version, "CoreBallLogic", ArcSettings());
}

CoreArc::Settings CoreBallLogic::ArcSettings()
{
    // Filled by position with references of one type, so this order must match the fields of
    // CoreArc::Settings; a swap would still compile.
    return {max_lightning_distance_, lightnings_per_sec_, min_life_, max_life_,
            spark_brightness_,       spark_width_};
}

void CoreBallLogic::VInitialize(int)
{
    accumulator = 0.0f;
}

void CoreBallLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    // The fraction left over carries into the next frame: a rate of 30 over 0.05 seconds adds 1.5,
    // giving one try and leaving 0.5.
    accumulator += lightnings_per_sec_ * dt;
    for (int tried = 0; accumulator > 1.0f; ++tried)
    {
        if (tried == MaxArcsPerFrame)
        {
            // A rate beyond what a frame can show would otherwise never run the sum down.
            accumulator = 1.0f;
            break;
        }
        accumulator -= 1.0f;
        TryArc();
    }
}

void CoreBallLogic::TryArc()
{
    const float r1 = RandomSigned();
    const float r2 = RandomSigned();
    const float r3 = RandomSigned();
    // Each axis is scaled separately, so the length can approach 1.73 times the setting towards a
    // corner.
    const Hx::Vec3 reach = Hx::Vec3(r3, r2, r1) * max_lightning_distance_;
    // Rejects a reach too short to be divided by its length below; a maximum distance of zero thus
    // gives no arcs.
    if (std::fabs(reach.x) + std::fabs(reach.y) + std::fabs(reach.z) < 0.001f)
        return;
    Hx::Transform& transform = owner->GetTransform();
    // Starts one unit along the reach, multiplied by the owner's scale, from its centre.
    const Hx::Vec3 start = transform.GetPos() + reach * (1.0f / reach.Length()) * transform.GetScale();
    Vo::PhysicsManager_* physics = Vo::PhysicsManager_::GetInstance();
    Vo::RayCastHit hit;
    // Cast before creating anything, so a miss leaves no object to clean up.
    if (!physics || !physics->RayCastStatic(start, reach, hit))
        return;
    // The handle is dropped on return; the component does not track its arcs, and gives each its
    // lifetime below.
    Hx::GameObjectHandle handle;
    SparkBetweenLogic* spark = CoreArc::Create(handle, missingReported);
    if (!spark)
        return;
    spark->SetLifetime(CoreArc::Lifetime(min_life_, max_life_));
    spark->width = spark_width_;
    spark->brightness = spark_brightness_;
    spark->mode = SparkBetweenLogic::BetweenPoints;
    spark->pointA = start;
    spark->pointB = hit.point;
}
