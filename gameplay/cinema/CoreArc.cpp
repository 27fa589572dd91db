#include "gameplay/cinema/CoreArc.h"

#include "gameplay/effects/SparkBetweenLogic.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

SparkBetweenLogic* CoreArc::Create(Hx::GameObjectHandle& handle, bool& missingReported)
{
    if (!G::Factory)
        return nullptr;
    char blueprint[16];
    std::snprintf(blueprint, sizeof blueprint, "sparkdead%u", 1 + RandomU32() % 4);
    Hx::GameObject* object = G::Factory->CreateObject(blueprint);
    auto* spark = object
                      ? static_cast<SparkBetweenLogic*>(object->GetComponent(SparkBetweenLogic::ComponentId))
                      : nullptr;
    if (!spark)
    {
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
    if (!(range > 0.0f) || !std::isfinite(range))
        return lo;
    return lo + std::fmod(RandomRawFloat(), range);
}
