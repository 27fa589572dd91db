/*
 * Exposes and saves what the box zones have in common.
 */
#include "gameplay/triggers/TriggerZoneBox.h"

#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"

namespace Vo
{

void TriggerZoneBox::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    // The base call covers only the trigger's own properties; the zone timing has to be added by
    // the separate call at the end.
    TriggerBase::VReflect(visitor);
    visitor->VVisitVec3(&halfExtents, "Half Extents", 0, nullptr);
    visitor->VVisitString(&objectName, "Object Name to Test Against", nullptr);
    ReflectTiming(visitor);
}

void TriggerZoneBox::VSerialize(Hx::IStream* stream, unsigned version)
{
    TriggerBase::VSerialize(stream, version);
    Hx::SerializeVec3(halfExtents, "Half Extents", stream);
    stream->Serialize(objectName, "Object Name", "String");
    SerializeTiming(stream);
}

} // namespace Vo
