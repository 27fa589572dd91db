#pragma once
#include "gameplay/triggers/TriggerBase.h"

namespace Hx
{
class Vec3;
}

namespace Vo
{

// What the four zone shapes share: every recheck delay they look for their target object
// and trigger themselves while it is inside, or, once per entry, when it comes in. Zones
// run in the trigger manager's updating list.
class TriggerZone : public TriggerBase
{
public:
    void VActivate() override;
    void VDeactivate() override;
    void VUpdate(float dt) override;

    float recheckDelay = 0.1f;
    bool onEntryOnly = true;
    float recheckTimer = 0.0f;
    bool inside = false;

protected:
    // The name of the object whose position is tested.
    virtual const std::string& TargetName() const;
    virtual bool Contains(const Hx::Vec3& centre, const Hx::Vec3& point) const = 0;
    virtual void DrawOutline(const Hx::Vec3& centre) const = 0;
    // The oriented box also draws every frame on request.
    virtual bool AlwaysDraws() const { return false; }
    // "Recheck Delay" and "OnEntryOnly", which every zone writes after its shape.
    void SerializeTiming(Hx::IStream* stream);
    void ReflectTiming(Hx::ReflectionVisitorInterface* visitor);
};

} // namespace Vo
