#pragma once
#include "gameplay/triggers/TriggerZoneBox.h"

namespace Vo
{

// Triggers while its target is inside a box aligned with the world axes, whatever the
// zone object's orientation and scale; the faces count as inside.
class TriggerZoneAABox : public TriggerZoneBox
{
public:
    static constexpr int ComponentId = Hx::CID_TriggerZoneAABox;

    int VGetID() override { return ComponentId; }

protected:
    bool Contains(const Hx::Vec3& centre, const Hx::Vec3& point) const override;
    void DrawOutline(const Hx::Vec3& centre) const override;
};

} // namespace Vo
