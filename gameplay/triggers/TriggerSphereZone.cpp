/*
 * Gives a zone its spherical shape: the containment test, the radius as property and saved value,
 * and the outline.
 */
#include "gameplay/triggers/TriggerSphereZone.h"

#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"

namespace Vo
{

void TriggerSphereZone::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    TriggerBase::VReflect(visitor);
    visitor->VVisitFloat(&radius, "Radius", nullptr);
    ReflectTiming(visitor);
}

void TriggerSphereZone::VSerialize(Hx::IStream* stream, unsigned version)
{
    TriggerBase::VSerialize(stream, version);
    stream->Serialize(radius, "Radius", "Float");
    SerializeTiming(stream);
}

bool TriggerSphereZone::Contains(const Hx::Vec3& centre, const Hx::Vec3& point) const
{
    // Comparing squares avoids a square root. With radius 10, a point 9 away gives 100 > 81 and is
    // inside; one exactly 10 away is not.
    return radius * radius > (point - centre).LengthSq();
}

void TriggerSphereZone::DrawOutline(const Hx::Vec3& centre) const
{
    DebugSetShapeColor(Hx::Vec3(1.0f, 1.0f, 0.0f));
    // Three circles, one across each world axis, suggest the sphere.
    DebugDrawCircle(centre, Hx::Vec3(1.0f, 0.0f, 0.0f), radius);
    DebugDrawCircle(centre, Hx::Vec3(0.0f, 1.0f, 0.0f), radius);
    DebugDrawCircle(centre, Hx::Vec3(0.0f, 0.0f, 1.0f), radius);
}

} // namespace Vo
