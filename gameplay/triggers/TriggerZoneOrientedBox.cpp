/*
 * Tests and draws a box that follows the zone object's rotation. Both methods use the owner
 * unchecked, relying on VUpdate to return early without one.
 */
#include "gameplay/triggers/TriggerZoneOrientedBox.h"

#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <cmath>

namespace Vo
{

void TriggerZoneOrientedBox::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    TriggerZoneBox::VReflect(visitor);
    visitor->VVisitBool(&alwaysDraw, "Always Debug Draw", nullptr);
}

// A singular orientation inverts to zero, so every target counts as inside.
bool TriggerZoneOrientedBox::Contains(const Hx::Vec3& centre, const Hx::Vec3& point) const
{
    // The inverse turns the offset into the box's own axes. For a box turned 90 degrees about y
    // with half extents (20, 20, 5), the world offset (0, 0, 15) lands on local x and is inside.
    const Hx::Vec3 local = owner->GetTransform().GetOrient().Inverse() * (point - centre);
    return std::fabs(local.x) <= halfExtents.x && std::fabs(local.y) <= halfExtents.y &&
           std::fabs(local.z) <= halfExtents.z;
}

void TriggerZoneOrientedBox::DrawOutline(const Hx::Vec3& centre) const
{
    DebugSetLineColor(Hx::Vec3(1.0f, 1.0f, 0.0f));
    DebugDrawOrientedBox(halfExtents, centre, owner->GetTransform().GetOrient().m);
}

} // namespace Vo
