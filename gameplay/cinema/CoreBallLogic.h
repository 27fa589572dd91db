#pragma once
#include "gameplay/cinema/CoreArc.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// The core's ball: random lightning arcs from its surface to whatever static geometry lies
// within `max_lightning_distance_` in a random direction. The arcs are left to end by
// themselves.
class CoreBallLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CoreBallLogic;
    // However long a frame or however high the rate, one frame tries no more rays than this.
    static constexpr int MaxArcsPerFrame = 64;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    float max_lightning_distance_ = 0.0f;
    float lightnings_per_sec_ = 0.0f;
    float accumulator = 0.0f;
    float min_life_ = 0.0f;
    float max_life_ = 0.0f;
    float spark_width_ = 0.0f;
    float spark_brightness_ = 0.0f;

private:
    CoreArc::Settings ArcSettings();
    void TryArc();

    bool missingReported = false;
};
