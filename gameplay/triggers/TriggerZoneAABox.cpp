/*
 * Tests and draws a box that ignores the zone object's rotation.
 */
#include "gameplay/triggers/TriggerZoneAABox.h"

#include "hexmoor/core/DebugDraw.h"

#include <cmath>

namespace Vo
{

bool TriggerZoneAABox::Contains(const Hx::Vec3& centre, const Hx::Vec3& point) const
{
    // With half extents of 20 the box is 40 wide, and an offset of exactly 20 still passes.
    return std::fabs(point.x - centre.x) <= halfExtents.x && std::fabs(point.y - centre.y) <= halfExtents.y &&
           std::fabs(point.z - centre.z) <= halfExtents.z;
}

void TriggerZoneAABox::DrawOutline(const Hx::Vec3& centre) const
{
    DebugSetLineColor(Hx::Vec3(1.0f, 1.0f, 0.0f));
    DebugDrawAABB(centre - halfExtents, centre + halfExtents);
}

} // namespace Vo
