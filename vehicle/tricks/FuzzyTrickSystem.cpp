#include "vehicle/tricks/FuzzyTrickSystem.h"

#include "hexmoor/data/RandomStream.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "vehicle/tricks/FiniteOrZero.h"
#include "vehicle/tricks/TrickCompletion.h"
#include "vehicle/tricks/TrickPhrase.h"

#include <algorithm>
#include <cmath>

namespace Vo
{

namespace
{

constexpr float FeetPerUnit = 3.423f;
constexpr const char* EaseDefinition = " min=0.001f max=1.499 step=0.05 precision=4 ";

int Count(const TrickPoints& record, TrickPoints::Rotation rotation)
{
    return static_cast<int>(record.GetRotations(rotation));
}

} // namespace

void FuzzyTrickSystem::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&nonTwistEase, "Ease of Non-Twist Rotational Trick (Factor)", EaseDefinition);
    visitor->VVisitFloat(&nonFrisbeeEase, "Ease of Non-Frisbee Rotational Trick (Factor)", EaseDefinition);
    visitor->VVisitFloat(&fancyDrivingMinSpeed, "Min. Speed for Fancy Driving to Count", nullptr);
    visitor->VVisitFloat(&wheelieMinDuration, "Wheelie Min. Duration to Count", nullptr);
    visitor->VVisitFloat(&wheeliePointsPerSecond, "Wheelie Points per Second", nullptr);
    visitor->VVisitFloat(&noseMinDuration, "Nose Wheelie min. Duration to Count", nullptr);
    visitor->VVisitFloat(&nosePointsPerSecond, "Nose Wheelie Points per Second", nullptr);
    visitor->VVisitFloat(&sideMinDuration, "Arabian Drift min. Duration to Count", nullptr);
    visitor->VVisitFloat(&leftSidePointsPerSecond, "Arabian Drift Left Points per Second", nullptr);
    visitor->VVisitFloat(&rightSidePointsPerSecond, "Arabian Drift Right Points per Second", nullptr);
    visitor->VVisitFloat(&wheelies.maxWheelieDot, "Max. Surface Norm. Dot for Wheelie", nullptr);
    visitor->VVisitFloat(&wheelies.maxSideDot, "Max. Surface Norm. Dot for Side Wheelie", nullptr);
    visitor->VVisitFloat(&wheelies.maxNoseDot, "Max. Surface Norm. Dot for Nose Wheelie", nullptr);
    visitor->VVisitFloat(&rideMinSpeed, "Min. Speed for Wall/Ceil. Ride to Count", nullptr);
    visitor->VVisitFloat(&rideBreakSpeed, "Min. Speed for Wall/Ceil. Ride to Break", nullptr);
    visitor->VVisitFloat(&wallLimiter, "Wall Ride Limiter", nullptr);
    visitor->VVisitFloat(&TrickPoints::wallMinDistance, "Wall Ride Min. Distance to Count (miles)", nullptr);
    visitor->VVisitFloat(&TrickPoints::wallPointsPerFoot, "Wall Ride Points per Foot", nullptr);
    visitor->VVisitFloat(&wallMinAirTimeToChain, "Wall Ride Min. Air Time to Chain", nullptr);
    visitor->VVisitFloat(&ceilingLimiter, "Ceil. Ride Limiter", nullptr);
    visitor->VVisitFloat(&TrickPoints::ceilingMinDistance, "Ceil. Ride Min. Distance to Count (miles)",
                         nullptr);
    visitor->VVisitFloat(&TrickPoints::ceilingPointsPerFoot, "Ceil. Ride Points per Foot", nullptr);
    visitor->VVisitFloat(&ceilingMinAirTimeToChain, "Ceil. Ride Min. Air Time to Chain", nullptr);
    visitor->VVisitFloat(&fastDrivingMinSpeed, "Fast Driving Min. Speed", nullptr);
    visitor->VVisitFloat(&fastDrivingMinDuration, "Fast Driving Min. Duration to Count", nullptr);
    visitor->VVisitFloat(&fastDrivingPointsPerSecond, "Fast Driving Points per Second", nullptr);
    visitor->VVisitFloat(&TrickPoints::grindMinDistance, "Grind: Min. Distance to Count", " min=0.0 ");
    visitor->VVisitFloat(&TrickPoints::grindPointsPerFoot, "Grind: Points per Foot", nullptr);
    visitor->VVisitBool(&drawWorldRotation, "DBG: Draw world rotation vector", nullptr);
    visitor->VVisitBool(&drawHudRotation, "DBG: Draw HUD-space car rotation vector", nullptr);
    visitor->VVisitBool(&drawWheelContacts, "DBG: Draw Wheel Contacts", nullptr);
}

void FuzzyTrickSystem::VInitialize(int)
{
    TrickPoints::wallMinDistance = 0.0113636f;
    TrickPoints::wallPointsPerFoot = 0.5f;
    TrickPoints::ceilingMinDistance = 0.0113636f;
    TrickPoints::ceilingPointsPerFoot = 0.5f;
    TrickPoints::grindMinDistance = 80.0f;
    TrickPoints::grindPointsPerFoot = 2.0f;
    wheelies = WheelieTracker();
    inputs = TrickInputs();
    air = AirGroundTimer();
    odometer = 0.0f;
    idleLimit = 5.0f;
    nonTwistEase = 0.55f;
    nonFrisbeeEase = 1.0f;
    wheelieMinDuration = noseMinDuration = sideMinDuration = 0.15f;
    wheeliePointsPerSecond = 400.0f;
    nosePointsPerSecond = 600.0f;
    leftSidePointsPerSecond = rightSidePointsPerSecond = 500.0f;
    fancyDrivingMinSpeed = 40.0f;
    wallLimiter = 0.18f;
    ceilingLimiter = -0.6f;
    wallMinAirTimeToChain = ceilingMinAirTimeToChain = 0.035f;
    rideMinSpeed = 20.0f;
    rideBreakSpeed = -1.0f;
    fastDrivingMinSpeed = 270.0f;
    fastDrivingMinDuration = 0.25f;
    fastDrivingPointsPerSecond = 10.0f;
    drawWorldRotation = drawHudRotation = drawWheelContacts = false;
    ResetTricks();
}

void FuzzyTrickSystem::VUpdate(float frameTime)
{
    const float dt = FiniteOrZero(frameTime);
    if (!inputs.Read(owner, drawWheelContacts, dt))
        return;
    wheelies.Update(inputs.contact, inputs.contactNormals, inputs.up, dt, inputs.speed);
    if (Hx::Input_::GetDevKeysEnabled() && Hx::Input_::GetKeyStateTriggered(Hx::xpad1_Y))
        CompleteTrick();
    air.Update(inputs.wheelsInContact, record.GetPoints() > 0.0f, dt);
    idleTime = record.GetPoints() < 1.0f ? 0.0f : idleTime + dt;
    if (idleTime > idleLimit)
        ResetTricks();
    if (inputs.wheelsInContact > 0)
        odometer += dt / 3600.0f * inputs.speed;
}

void FuzzyTrickSystem::AddGrind(float distance)
{
    record.AddGrind(std::min(std::fabs(FiniteOrZero(distance) * FeetPerUnit), 1e11f));
    idleTime = 0.0f;
}

void FuzzyTrickSystem::AddWallRide(float dt, float miles)
{
    wallRideTime += FiniteOrZero(dt);
    record.AddWallRide(miles);
    idleTime = 0.0f;
}

void FuzzyTrickSystem::AddCeilingRide(float dt, float miles)
{
    ceilingRideTime += FiniteOrZero(dt);
    record.AddCeilingRide(miles);
    idleTime = 0.0f;
}

void FuzzyTrickSystem::ClassifyRotation(const Hx::Vec3& rotation)
{
    record.AddRotation(RotationClassifier::Classify(rotation, nonTwistEase, nonFrisbeeEase));
}

void FuzzyTrickSystem::CompleteTrick()
{
    const float points = record.GetPoints();
    if (!(points > 0.0f))
        return;
    const float parts = record.GetPartCount();
    const char* phrase = nullptr;
    if (parts > 1.0f && parts <= 2.0f)
    {
        if (static_cast<int>(RandomInt(0, 99)) < 7 && record.GetWallMiles() > TrickPoints::wallMinDistance &&
            record.GetCeilingMiles() > TrickPoints::ceilingMinDistance)
            phrase = "Ninja";
    }
    else if (parts > 0.0f && parts <= 1.0f)
    {
        phrase = TrickPhrase::ForRotations(
            Count(record, TrickPoints::RightBarrelRolls), Count(record, TrickPoints::LeftBarrelRolls),
            Count(record, TrickPoints::Backflips), Count(record, TrickPoints::Frontflips),
            Count(record, TrickPoints::LeftFrisbees), Count(record, TrickPoints::RightFrisbees),
            Count(record, TrickPoints::FrontTwistsA) + Count(record, TrickPoints::FrontTwistsB),
            Count(record, TrickPoints::BackTwistsA) + Count(record, TrickPoints::BackTwistsB));
        if (!phrase && record.GetGrindFeet() > TrickPoints::grindMinDistance)
            phrase = "Grind";
    }
    else if (parts >= 5.0f && RandomInt(0, 9) < 5)
    {
        phrase = "Ultracombo";
    }
    TrickCompletion::Complete("FuzzyTrickSystem", points, parts,
                              phrase ? TrickPhrase::Id(phrase) : TrickPhrase::RandomPraise, phrase != nullptr,
                              odometer, record.GetWallMiles(), record.GetCeilingMiles());
    ResetTricks();
}

void FuzzyTrickSystem::ResetTricks()
{
    record.Clear();
    idleTime = 0.0f;
    air.airborneWithPoints = false;
    wheelies.Reset();
    wallRideTime = ceilingRideTime = 0.0f;
}

int FuzzyTrickSystem::GetTrickScore()
{
    return static_cast<int>(std::min(record.GetPoints() * record.GetPartCount() + 0.5f, 2e9f));
}

float FuzzyTrickSystem::GetTrickMeter()
{
    return std::clamp(record.GetPoints() * record.GetPartCount() / 450.0f, 0.0f, 1.0f);
}

} // namespace Vo
