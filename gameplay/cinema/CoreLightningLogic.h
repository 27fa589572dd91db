#pragma once
#include "gameplay/cinema/CoreArc.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <array>
#include <vector>

// On the core's upper arms ("CoreArmsUpper"): random lightning arcs between its four tips and
// the four tips of the lower arms ("CoreArmsLower"), none longer than
// `max_lightning_distance_`, which the scene levels raise and lower. The arcs end by themselves;
// while they live they stay pinned to the tips.
class CoreLightningLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CoreLightningLogic;
    static constexpr int Tips = 4;
    // However long a frame or however high the rate, one frame starts no more arcs than this.
    static constexpr int MaxArcsPerFrame = 64;

    struct Arc
    {
        Hx::GameObjectHandle handle;
        int upperTip = 0;
        int lowerTip = 0;
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    std::vector<Arc> arcs;
    float max_lightning_distance_ = 0.0f;
    float lightnings_per_sec_ = 0.0f;
    float accumulator = 0.0f;
    float min_life_ = 0.0f;
    float max_life_ = 0.0f;
    float spark_width_ = 0.0f;
    float spark_brightness_ = 0.0f;

private:
    CoreArc::Settings ArcSettings();
    void FindTips(std::array<Hx::Vec3, Tips>& upper, std::array<Hx::Vec3, Tips>& lower);

    bool missingReported = false;
};
