#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"
#include "vehicle/tricks/AirGroundTimer.h"
#include "vehicle/tricks/TrickInputs.h"
#include "vehicle/tricks/TrickPoints.h"
#include "vehicle/tricks/TrickTuning.h"
#include "vehicle/tricks/WheelieTracker.h"

namespace Vo
{

// The scorer of the fuzzy trick recogniser: the fuzzy car analyzer on the same car tells it
// of rotations, rides, grinds and landings; it keeps the trick's points and completes the
// trick as the main recogniser does. It times the two-wheel postures itself, but they score
// nothing here.
class FuzzyTrickSystem : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_FuzzyTrickSystem;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream*, unsigned) override {}
    void VUpdate(float dt) override;

    // In world units.
    void AddGrind(float distance);
    void AddWallRide(float dt, float miles);
    void AddCeilingRide(float dt, float miles);
    void ClassifyRotation(const Hx::Vec3& rotation);
    // Completes the running trick; nothing without points.
    void CompleteTrick();
    void ResetTricks();

    int GetTrickScore();
    bool IsTrickRunning() { return record.GetPoints() > 0.0f; }
    // The share of a 450-point trick, 0 to 1.
    float GetTrickMeter();

    TrickPoints record;
    WheelieTracker wheelies;

    TrickInputs inputs;
    AirGroundTimer air;
    float odometer = 0.0f;
    float idleTime = 0.0f;
    float wallRideTime = 0.0f;
    float ceilingRideTime = 0.0f;

    float idleLimit = 5.0f;
    TrickTuning tuning;
    float wallMinAirTimeToChain = 0.035f;
    float ceilingMinAirTimeToChain = 0.035f;
};

} // namespace Vo
