#pragma once

namespace Hx
{
class ReflectionVisitorInterface;
}

namespace Vo
{

class WheelieTracker;

// The tuning that both trick systems show on their tweak bars, with its defaults. Some rows
// are shown and edited but read by no rule (fancy driving, fast driving).
struct TrickTuning
{
    // Where the ride and grind rows' values live; each system keeps its own, and a row
    // without a value is not shown.
    struct RideRows
    {
        float* wallMinDuration = nullptr;
        float* wallMinDistance = nullptr;
        float* wallPointsPerFoot = nullptr;
        float* wallMinAirTimeToChain = nullptr;
        float* ceilingMinDuration = nullptr;
        float* ceilingMinDistance = nullptr;
        float* ceilingPointsPerFoot = nullptr;
        float* ceilingMinAirTimeToChain = nullptr;
        float* grindMinDistance = nullptr;
        float* grindMinPerFrame = nullptr;
        float* grindPointsPerFoot = nullptr;
    };

    // The rows in their tweak-bar order.
    void Reflect(Hx::ReflectionVisitorInterface* visitor, WheelieTracker& wheelies, const RideRows& rows);

    float nonTwistEase = 0.55f;
    float nonFrisbeeEase = 1.0f;
    float fancyDrivingMinSpeed = 40.0f;
    float wheelieMinDuration = 0.15f;
    float wheeliePointsPerSecond = 400.0f;
    float noseMinDuration = 0.15f;
    float nosePointsPerSecond = 600.0f;
    float sideMinDuration = 0.15f;
    float leftSidePointsPerSecond = 500.0f;
    float rightSidePointsPerSecond = 500.0f;
    float rideMinSpeed = 20.0f;
    float rideBreakSpeed = -1.0f;
    float wallLimiter = 0.18f;
    float ceilingLimiter = -0.6f;
    float fastDrivingMinSpeed = 270.0f;
    float fastDrivingMinDuration = 0.25f;
    float fastDrivingPointsPerSecond = 10.0f;
    bool drawWorldRotation = false;
    bool drawHudRotation = false;
    bool drawWheelContacts = false;
};

} // namespace Vo
