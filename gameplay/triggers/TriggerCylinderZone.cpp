/*
 * Supplies the shape for a zone trigger: the test for a point inside an upright cylinder and the
 * outline drawn for it. The timing properties are left to the zone base, which adds its own after
 * radius and height.
 */
#include "gameplay/triggers/TriggerCylinderZone.h"

#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"

#include <cmath>

namespace Vo
{

void TriggerCylinderZone::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    TriggerBase::VReflect(visitor);
    visitor->VVisitFloat(&radius, "Radius", nullptr);
    visitor->VVisitFloat(&height, "Height", " min=0.1f ");
    ReflectTiming(visitor);
}

void TriggerCylinderZone::VSerialize(Hx::IStream* stream, unsigned version)
{
    TriggerBase::VSerialize(stream, version);
    stream->Serialize(radius, "Radius", "Float");
    stream->Serialize(height, "Height", "Float");
    SerializeTiming(stream);
}

bool TriggerCylinderZone::Contains(const Hx::Vec3& centre, const Hx::Vec3& point) const
{
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    // Squared distances avoid a square root, and the edge itself is outside. With radius 10, an
    // offset of (6, 7) gives 85 of 100 and is inside, while (6, 8) gives exactly 100 and is not.
    return std::fabs(point.z - centre.z) < height && dx * dx + dy * dy < radius * radius;
}

void TriggerCylinderZone::DrawOutline(const Hx::Vec3& centre) const
{
    const Hx::Vec3 yellow(1.0f, 1.0f, 0.0f);
    const Hx::Vec3 up(0.0f, 0.0f, 1.0f);
    const Hx::Vec3 half(0.0f, 0.0f, height * 0.5f);
    DebugSetShapeColor(yellow);
    DebugSetLineColor(yellow);
    DebugDrawCircle(centre - half, up, radius);
    DebugDrawCircle(centre + half, up, radius);
    // Four upright lines join the two circles at the ends of the x and y axes.
    for (const Hx::Vec3& side : {Hx::Vec3(radius, 0.0f, 0.0f), Hx::Vec3(-radius, 0.0f, 0.0f),
                                 Hx::Vec3(0.0f, radius, 0.0f), Hx::Vec3(0.0f, -radius, 0.0f)})
        DebugDrawLine(centre + side - half, centre + side + half);
}

} // namespace Vo
