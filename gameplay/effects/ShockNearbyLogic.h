#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// A moving object that throws electric streaks ("sparkdead1" to "sparkdead4") from its
// surface at the static and kinematic surfaces near it: none at or below "Min Vel", "Max
// Spark Frequency" a second at or above "Max Vel", in between in proportion.
class ShockNearbyLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_ShockNearbyLogic;
    // More sparks than this in one frame are not kept for later: a wild frequency from data
    // must not stall a frame.
    static constexpr float MaxSparksPerFrame = 64.0f;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // 0 to 1: how far the speed is from "Min Vel" toward "Max Vel".
    float SpeedFactor(float speed) const;
    // One ray out of the object in a random direction of its upper half (twice as far along
    // its second axis); where it hits, a streak joins the two surfaces.
    void TrySpark();

    float maxSparkFrequency = 0.0f;
    float sparkAccumulator = 0.0f;
    float shortestSparkLifetime = 0.0f;
    float longestSparkLifetime = 0.0f;
    float minVel = 0.0f;
    float maxVel = 0.0f;
    float maxSparkDistance = 0.0f;

private:
    bool bodyReported = false;
};
