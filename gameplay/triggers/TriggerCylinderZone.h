#pragma once
#include "gameplay/triggers/TriggerZone.h"

namespace Vo
{

// Triggers while the car is inside an upright cylinder about the zone's object. The height
// is how far the zone reaches above and below the centre (twice the height in all), while
// its outline is drawn height tall, as level data was laid out against.
class TriggerCylinderZone : public TriggerZone
{
public:
    static constexpr int ComponentId = Hx::CID_TriggerCylinderZone;

    int VGetID() override { return ComponentId; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;

    float radius = 10.0f;
    float height = 30.0f;

protected:
    bool Contains(const Hx::Vec3& centre, const Hx::Vec3& point) const override;
    void DrawOutline(const Hx::Vec3& centre) const override;
};

} // namespace Vo
