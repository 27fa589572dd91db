/*
 * Collects the parts of a running trick in one record and pays them out together. Grinds, rides
 * and rotations arrive through the Add methods and ClassifyRotation, while VUpdate reads the
 * inputs, keeps the wheelie, air and idle timers and drops a trick left idle too long.
 * CompleteTrick picks a phrase, passes the totals to TrickCompletion and ends in ResetTricks,
 * which opens the next trick.
 */
#include "vehicle/tricks/FuzzyTrickSystem.h"

#include "hexmoor/data/RandomStream.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/Input_.h"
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

int Count(const TrickPoints& record, TrickPoints::Rotation rotation)
{
    return static_cast<int>(record.GetRotations(rotation));
}

} // namespace

// The ride and grind rows edit the values every fuzzy trick system shares.
void FuzzyTrickSystem::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    TrickTuning::RideRows rows;
    rows.wallMinDistance = &TrickPoints::wallMinDistance;
    rows.wallPointsPerFoot = &TrickPoints::wallPointsPerFoot;
    // The chain times belong to this one system, unlike the distances and points around them.
    rows.wallMinAirTimeToChain = &wallMinAirTimeToChain;
    rows.ceilingMinDistance = &TrickPoints::ceilingMinDistance;
    rows.ceilingPointsPerFoot = &TrickPoints::ceilingPointsPerFoot;
    rows.ceilingMinAirTimeToChain = &ceilingMinAirTimeToChain;
    rows.grindMinDistance = &TrickPoints::grindMinDistance;
    rows.grindPointsPerFoot = &TrickPoints::grindPointsPerFoot;
    tuning.Reflect(visitor, wheelies, rows);
}

void FuzzyTrickSystem::VInitialize(int)
{
    // These are shared, so initialising one system sets them for all. The wall and ceiling
    // minimums are compared with miles, 0.0113636 being 60 feet; the grind minimum is compared
    // with feet.
    TrickPoints::wallMinDistance = 0.0113636f;
    TrickPoints::wallPointsPerFoot = 0.5f;
    TrickPoints::ceilingMinDistance = 0.0113636f;
    TrickPoints::ceilingPointsPerFoot = 0.5f;
    TrickPoints::grindMinDistance = 80.0f;
    TrickPoints::grindPointsPerFoot = 2.0f;
    tuning = TrickTuning();
    wallMinAirTimeToChain = ceilingMinAirTimeToChain = 0.035f;
    wheelies = WheelieTracker();
    inputs = TrickInputs();
    air = AirGroundTimer();
    odometer = 0.0f;
    idleLimit = 5.0f;
    ResetTricks();
}

void FuzzyTrickSystem::VUpdate(float frameTime)
{
    const float dt = FiniteOrZero(frameTime);
    // Fills the inputs that the rest of the update uses; when it fails, no timer moves.
    if (!inputs.Read(owner, tuning.drawWheelContacts, dt))
        return;
    wheelies.Update(inputs.contact, inputs.contactNormals, inputs.up, dt, inputs.speed);
    if (Hx::Input_::GetDevKeysEnabled() && Hx::Input_::GetKeyStateTriggered(Hx::xpad1_Y))
        CompleteTrick();
    air.Update(inputs.wheelsInContact, record.GetPoints() > 0.0f, dt);
    // Runs once the record holds at least 1 point. Grinds and rides set it back to 0, a rotation
    // does not; past idleLimit the trick is thrown away unpaid.
    idleTime = record.GetPoints() < 1.0f ? 0.0f : idleTime + dt;
    if (idleTime > idleLimit)
        ResetTricks();
    if (inputs.wheelsInContact > 0)
        odometer += dt / 3600.0f * inputs.speed;
}

void FuzzyTrickSystem::AddGrind(float distance)
{
    // The cap keeps one huge distance from pushing the record towards infinity.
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
    record.AddRotation(RotationClassifier::Classify(rotation, tuning.nonTwistEase, tuning.nonFrisbeeEase));
}

void FuzzyTrickSystem::CompleteTrick()
{
    const float points = record.GetPoints();
    // Written as a negation so that a NaN also returns here.
    if (!(points > 0.0f))
        return;
    const float parts = record.GetPartCount();
    const char* phrase = nullptr;
    if (parts > 1.0f && parts <= 2.0f)
    {
        // The draw is tested first, so it is taken for each trick in this range, whether or not
        // the rides qualify.
        if (static_cast<int>(RandomInt(0, 99)) < 7 && record.GetWallMiles() > TrickPoints::wallMinDistance &&
            record.GetCeilingMiles() > TrickPoints::ceilingMinDistance)
            phrase = "Ninja";
    }
    else if (parts > 0.0f && parts <= 1.0f)
    {
        // The A and B forms of each twist count as one kind. The grind is considered only when no
        // rotation phrase was found.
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
    // The phrase may still be null here, as with three or four parts; the trick is completed all
    // the same.
    TrickCompletion::Complete(owner, "FuzzyTrickSystem", points, parts, phrase, odometer, record.GetWallMiles(),
                              record.GetCeilingMiles());
    // Must follow the call above, which reads its distances from the record; clearing it keeps the
    // same points from being paid twice.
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
    // The part count multiplies the points and 0.5 rounds: 120.4 points in 3 parts give 361. The
    // cap of 2e9 keeps the cast within an int.
    return static_cast<int>(std::min(record.GetPoints() * record.GetPartCount() + 0.5f, 2e9f));
}

float FuzzyTrickSystem::GetTrickMeter()
{
    // Full at a score of 450: 150 points in 2 parts fill two thirds.
    return std::clamp(record.GetPoints() * record.GetPartCount() / 450.0f, 0.0f, 1.0f);
}

} // namespace Vo
