#pragma once
#include "gameplay/triggers/TriggerZone.h"

namespace Vo
{

// Triggers while the car is strictly inside a sphere about the zone's object.
class TriggerSphereZone : public TriggerZone
{
public:
    static constexpr int ComponentId = Hx::CID_TriggerSphereZone;

    int VGetID() override { return ComponentId; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;

    float radius = 10.0f;

protected:
    bool Contains(const Hx::Vec3& centre, const Hx::Vec3& point) const override;
    void DrawOutline(const Hx::Vec3& centre) const override;
};

} // namespace Vo
