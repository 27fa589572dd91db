#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// The finish zone of a level (the end tunnel carries one): when the object "Car" enters it,
// the race is finished, once per level load. The zone is a half cylinder of radius 9 and
// length 38 (scaled by the object) along the object's Y axis, its axis 2 above the origin
// along Z and only the part with positive Z counting. Developer pause shows its end circles.
class LevelSwitch : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_LevelSwitch;
    static constexpr float Radius = 9.0f;
    static constexpr float HalfLength = 19.0f;
    static constexpr float AxisHeight = 2.0f;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    bool fired = false;

private:
    void DrawZone() const;
};
