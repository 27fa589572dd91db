#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"
#include "vehicle/IFlamePower.h"

#include <vector>

// Flickering "jet_flame" children, such as the car's thruster jets. Whoever owns the jet sets
// the power each frame; the flames show while it is above 0, brighten with it, and die away at
// 3 a second once it is no longer renewed.
class FlameLogic : public Hx::IUpdateComponent, public Vo::IFlamePower
{
public:
    static constexpr int ComponentId = Hx::CID_FlameLogic;
    // The flames' keys carry two digits: "Pos01" to "Pos99".
    static constexpr int MaxFlames = 99;

    struct Flame
    {
        Hx::GameObjectHandle handle;
        Hx::Vec3 position;
        Hx::Vec3 scale;
        Hx::Mtx33 orientation;
    };

    FlameLogic() = default;
    ~FlameLogic() override;
    FlameLogic(const FlameLogic&) = delete;
    FlameLogic& operator=(const FlameLogic&) = delete;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;
    void VSetFlamePower(float value) override { power = value; }
    float VGetFlamePower() const override { return power; }

    std::vector<Flame> flames;
    float baseAlpha = 0.0f;
    float power = 0.0f;

private:
    bool countReported = false;
};
