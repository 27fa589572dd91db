#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"
#include "vehicle/tricks/AirGroundTimer.h"
#include "vehicle/tricks/TrickInputs.h"
#include "vehicle/tricks/TrickPoints.h"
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
    float nonTwistEase = 0.55f;
    float nonFrisbeeEase = 1.0f;
    float wheelieMinDuration = 0.15f;
    float wheeliePointsPerSecond = 400.0f;
    float noseMinDuration = 0.15f;
    float nosePointsPerSecond = 600.0f;
    float sideMinDuration = 0.15f;
    float leftSidePointsPerSecond = 500.0f;
    float rightSidePointsPerSecond = 500.0f;
    float fancyDrivingMinSpeed = 40.0f;
    float wallLimiter = 0.18f;
    float ceilingLimiter = -0.6f;
    float wallMinAirTimeToChain = 0.035f;
    float ceilingMinAirTimeToChain = 0.035f;
    float rideMinSpeed = 20.0f;
    float rideBreakSpeed = -1.0f;
    float fastDrivingMinSpeed = 270.0f;
    float fastDrivingMinDuration = 0.25f;
    float fastDrivingPointsPerSecond = 10.0f;
    bool drawWorldRotation = false;
    bool drawHudRotation = false;
    bool drawWheelContacts = false;
};

} // namespace Vo
