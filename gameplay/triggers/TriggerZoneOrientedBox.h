#pragma once
#include "gameplay/triggers/TriggerZoneBox.h"

namespace Vo
{

// Triggers while its target is inside a box that turns with the zone object (its scale is
// not applied); the faces count as inside.
class TriggerZoneOrientedBox : public TriggerZoneBox
{
public:
    static constexpr int ComponentId = Hx::CID_TriggerZoneOrientedBox;

    int VGetID() override { return ComponentId; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;

    // Draws the outline every frame; tweak bar only.
    bool alwaysDraw = false;

protected:
    bool Contains(const Hx::Vec3& centre, const Hx::Vec3& point) const override;
    void DrawOutline(const Hx::Vec3& centre) const override;
    bool AlwaysDraws() const override { return alwaysDraw; }
};

} // namespace Vo
