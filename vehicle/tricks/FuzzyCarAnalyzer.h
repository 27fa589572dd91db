#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

namespace Vo
{

// Describes the car's motion every frame as fuzzy degrees between 0 and 1 ("Rolling Right",
// "Wall Riding", "In Air"...), each smoothed towards its new value at its own rate, and from
// them tells the fuzzy trick system on the same car when a rotation, ride, grind or landing
// has happened.
class FuzzyCarAnalyzer : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_FuzzyCarAnalyzer;

    enum Degree
    {
        Idle,
        RollingRight,
        RollingLeft,
        Rolling,
        PitchingDown,
        PitchingUp,
        Pitching,
        YawingRight,
        YawingLeft,
        Yawing,
        Rotating,
        PerformedFullRotation,
        WheelFrontLeft,
        WheelFrontRight,
        WheelBackLeft,
        WheelBackRight,
        WheelsFront,
        WheelsBack,
        WheelsLeft,
        WheelsRight,
        ZeroWheels,
        OneWheel,
        TwoWheels,
        ThreeWheels,
        FourWheels,
        BodyColliding,
        Grinding,
        InAir,
        Flying,
        Boosting,
        Jumping,
        FallingBoringly,
        OrientedTowardsGround,
        OrientedTowardsWall,
        OrientedTowardsCeiling,
        WallRiding,
        CeilingRiding,
        SurfaceRiding,
        Wheelieing,
        NoseWheelieing,
        LeftSideWheelieing,
        RightSideWheelieing,
        FacingSky,
        FacingGround,
        NoseDreideling,
        TailDreideling,
        TravelingAtMaxCarSpeed,
        TravelingFastEnoughForGrind,
        TravelingFastEnoughForSurfaceRide,
        Driving,
        DoingTrick,
        EnoughAirTimeToLand,
        DegreeCount
    };

    // The names the tweak bar shows.
    static const char* const DegreeNames[DegreeCount];

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream*, unsigned) override {}
    void VUpdate(float dt) override;

    // degree = (1 - r) degree + r x value, at the degree's rate times the scale; tiny values
    // become 0 and the result stays in 0..1. A value that is not finite counts as 0.
    void Accept(Degree degree, float value, float rateScale = 1.0f);

    bool debugDisplay = false;
    float degrees[DegreeCount] = {};
    float rates[DegreeCount] = {};
    Hx::Vec3 rotationAccumulator;
    Hx::Vec3 recentRotationalVelocity;
    float recentVelocityFactor = 0.8f;
    float wheelFalseAdjustRate = 0.05f;
    float wheelContactMinTruth = 0.4f;
    float fullTravelSpeedSquared = 13700.0f;
    float grindGradeStart = 0.0f;
    float grindGradeEnd = 0.03f;
    float minGrindTruth = 0.78f;
    float surfaceRideGradeStart = 0.0f;
    float surfaceRideGradeEnd = 0.03f;
    float minAirTimeToLand = 0.08f;
    float airTimer = 0.0f;
};

} // namespace Vo
