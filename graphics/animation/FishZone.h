#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <vector>

// A ring-shaped volume where a flock may gather: outer radius = the object's scale x, half
// height = |scale y|, in the plane of its local X and Z axes. The zone nearest the car is the
// flock's, so that the flock follows the player from zone to zone.
class FishZone : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_FishZone;

    FishZone();
    ~FishZone() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VInitialize(int) override {}
    void VUpdate(float dt) override;

    Hx::Vec3 GetRandomPoint();

    float innerRadius = 0.0f;

    // Every zone, in construction order.
    static std::vector<FishZone*> s_zones;
    static unsigned currentZone;
    // Set when the car came nearest another zone: the flock jumps there.
    static bool zoneChanged;

private:
    void DebugDraw() const;
};
