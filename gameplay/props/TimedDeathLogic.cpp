#include "gameplay/props/TimedDeathLogic.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cmath>

void TimedDeathLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(minimumTime, "Minimum Time", "Float");
    stream->Serialize(maximumTime, "Maximum Time", "Float");
}

void TimedDeathLogic::VInitialize(int)
{
    age = 0.0f;
    const float lo = std::min(minimumTime, maximumTime);
    const float hi = std::max(minimumTime, maximumTime);
    const float draw = RandomRawFloat();
    if (hi > lo)
    {
        lifetime = lo + std::fmod(draw, hi - lo);
        return;
    }
    // The remainder by an empty range is no number, and an object whose lifetime is no
    // number never dies: equal bounds are the lifetime itself.
    lifetime = std::isfinite(lo) ? lo : 0.0f;
    static bool reported = false;
    if (!reported)
        Debug::Warning(1, __FILE__, __LINE__, "TimedDeathLogic::VInitialize",
                       "\"%s\": \"Minimum Time\" %g and \"Maximum Time\" %g leave no range; it lives %g s",
                       owner ? owner->GetBlueprintName().c_str() : "", minimumTime, maximumTime, lifetime);
    reported = true;
}

void TimedDeathLogic::VUpdate(float dt)
{
    age += dt;
    if (lifetime < age && owner)
        owner->Destroy();
}
