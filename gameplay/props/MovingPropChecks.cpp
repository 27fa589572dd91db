/*
 * Holds the checks that prop components call: values are forced into their bounds in place, and
 * the rigid body is looked up on the owner. Each check has its own flag, so a range warning does
 * not silence the one about a missing body.
 */
#include "gameplay/props/MovingPropChecks.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"

#include <algorithm>
#include <string>

namespace
{
// NaN goes to the lower bound.
float Clamped(float value, float low, float high)
{
    // Every ordered comparison with NaN is false, which sends it to low; with a high of INFINITY
    // only the lower bound matters.
    return value >= low ? std::min(value, high) : low;
}
} // namespace

void MovingPropChecks::ClampToRanges(const Bounded& speed, const Bounded& range, const Bounded& offset)
{
    const float newSpeed = Clamped(speed.value, speed.low, speed.high);
    const float newRange = Clamped(range.value, range.low, range.high);
    const float newOffset = Clamped(offset.value, offset.low, offset.high);
    // NaN differs even from itself, so a NaN value does not return here.
    if (newSpeed == speed.value && newRange == range.value && newOffset == offset.value)
        return;
    // Must come before the assignments below: the values are references to the caller's fields,
    // and the warning shows what came in.
    if (!rangeReported)
    {
        rangeReported = true;
        const std::string function = std::string(logic) + "::VInitialize";
        Debug::Warning(2, __FILE__, __LINE__, function.c_str(),
                       "\"%s\" %g, \"%s\" %g or \"%s\" %g is out of range; clamped", speed.name, speed.value,
                       range.name, range.value, offset.name, offset.value);
    }
    speed.value = newSpeed;
    range.value = newRange;
    offset.value = newOffset;
}

Vo::BodyRigid* MovingPropChecks::Body(Hx::GameObject* owner)
{
    auto* body =
        owner ? static_cast<Vo::BodyRigid*>(owner->GetComponent(Vo::BodyRigid::ComponentId)) : nullptr;
    if (!body && !bodyReported)
    {
        bodyReported = true;
        Debug::Warning(2, __FILE__, __LINE__, logic, "object \"%s\" has no body to %s",
                       owner ? owner->GetBlueprintName().c_str() : "", motion);
    }
    return body;
}
