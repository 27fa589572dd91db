/*
 * Builds the spark objects thrown as arcs and carries their shared settings to the tweak bar and
 * the level stream. Create returns a streak whose object is already initialised; the caller then
 * sets its life, width, brightness and end points, as CoreBallLogic::TryArc does. Settings holds
 * references, so Reflect and Serialize work directly on the fields of the component that filled it
 * in.
 */
#include "gameplay/cinema/CoreArc.h"

#include "gameplay/effects/SparkBetweenLogic.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

SparkBetweenLogic* CoreArc::Create(Hx::GameObjectHandle& handle, bool& missingReported)
{
    // Without a factory this gives null quietly and leaves the flag alone, so a later missing
    // blueprint is still reported.
    if (!G::Factory)
        return nullptr;
    char blueprint[16];
    // The remainder is 0 to 3, so the names run from "sparkdead1" to "sparkdead4", which fit the
    // buffer with their terminator.
    std::snprintf(blueprint, sizeof blueprint, "sparkdead%u", 1 + RandomU32() % 4);
    Hx::GameObject* object = G::Factory->CreateObject(blueprint);
    auto* spark = object
                      ? static_cast<SparkBetweenLogic*>(object->GetComponent(SparkBetweenLogic::ComponentId))
                      : nullptr;
    if (!spark)
    {
        // The handle is not yet set here, so the caller could not reach an object without a streak
        // to remove it.
        if (object)
            G::Factory->DestroyGameObject(object);
        if (!missingReported)
        {
            missingReported = true;
            Debug::Warning(
                2, __FILE__, __LINE__, "CoreArc::Create",
                "Blueprint [%s] is missing or has no SparkBetweenLogic; the core's arcs are skipped",
                blueprint);
        }
        return nullptr;
    }
    object->Initialize(0);
    handle = object->GetHandle();
    return spark;
}

float CoreArc::Lifetime(float minLife, float maxLife)
{
    const float lo = std::min(minLife, maxLife);
    const float range = std::max(minLife, maxLife) - lo;
    // Written as a negation so that a range that is no number is caught as well; a range of zero
    // would make fmod return NaN. Bounds of 2 and 2 give 2.
    if (!(range > 0.0f) || !std::isfinite(range))
        return lo;
    // Bounds of 0.5 and 2 make a range of 1.5; a raw draw of 4 leaves 1, so the life is 1.5.
    return lo + std::fmod(RandomRawFloat(), range);
}

void CoreArc::Reflect(Hx::ReflectionVisitorInterface* visitor, const Settings& settings)
{
    visitor->VVisitFloat(&settings.maxDistance, "max_lightning_distance_", " step = 0.05");
    visitor->VVisitFloat(&settings.perSecond, "lightnings_per_sec_", " step = 0.05");
    visitor->VVisitFloat(&settings.minLife, "min_life_", " step = 0.05");
    visitor->VVisitFloat(&settings.maxLife, "max_life_", " step = 0.05");
    visitor->VVisitFloat(&settings.brightness, "spark_brightness_", " step = 0.05");
    visitor->VVisitFloat(&settings.width, "spark_width_", " step = 0.05");
}

void CoreArc::Serialize(Hx::IStream* stream, unsigned version, const char* owner, const Settings& settings)
{
    if (version != 0)
    {
        std::printf("unrecognized version on %s Serializing <%u>\n", owner, version);
        return;
    }
    stream->Serialize(settings.maxDistance, "max_lightning_distance_", "Float");
    stream->Serialize(settings.perSecond, "lightnings_per_sec_", "Float");
    stream->Serialize(settings.minLife, "min_life_", "Float");
    stream->Serialize(settings.maxLife, "max_life_", "Float");
    stream->Serialize(settings.brightness, "spark_brightness_", "Float");
    stream->Serialize(settings.width, "spark_width_", "Float");
}
