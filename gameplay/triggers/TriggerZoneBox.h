#pragma once
#include "gameplay/triggers/TriggerZone.h"
#include "hexmoor/math/Vec3.h"

namespace Vo
{

// What the two box zones share: a named target object and the half extents.
class TriggerZoneBox : public TriggerZone
{
public:
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;

    std::string objectName = "Car";
    Hx::Vec3 halfExtents = Hx::Vec3(20.0f, 20.0f, 20.0f);

protected:
    const std::string& TargetName() const override { return objectName; }
};

} // namespace Vo
