/*
 * Collects the parts of a running trick and turns them into points and a part count. The Add
 * methods only change the raw amounts and mark both results stale; the next read of either one
 * recomputes the two together. Several changes between reads therefore cost one recomputation.
 */
#include "vehicle/tricks/TrickPoints.h"

#include "vehicle/tricks/FiniteOrZero.h"
#include "vehicle/tricks/RotationCurve.h"

#include <algorithm>

namespace Vo
{

namespace
{

constexpr float FeetPerMile = 5280.0f;

// The recogniser's counter order mapped onto this record's.
constexpr TrickPoints::Rotation RotationOfKind[RotationClassifier::KindCount] = {
    TrickPoints::RightBarrelRolls, TrickPoints::LeftBarrelRolls, TrickPoints::Backflips,
    TrickPoints::Frontflips,       TrickPoints::LeftFrisbees,    TrickPoints::RightFrisbees,
    TrickPoints::FrontTwistsA,     TrickPoints::FrontTwistsB,    TrickPoints::BackTwistsA,
    TrickPoints::BackTwistsB,
};

} // namespace

// A fresh object has zero results and both flags down, which agree with its empty amounts. The
// static tuning values are not touched.
void TrickPoints::Clear()
{
    *this = TrickPoints();
}

void TrickPoints::AddRotation(RotationClassifier::Kind kind)
{
    // None is -1 and would index before the start of the table.
    if (kind == RotationClassifier::None)
        return;
    rotations[RotationOfKind[kind]] += 1.0f;
    Changed();
}

// A single non-finite amount would otherwise stay in the sum until Clear.
void TrickPoints::AddGrind(float feet)
{
    grindFeet += FiniteOrZero(feet);
    Changed();
}

void TrickPoints::AddWallRide(float miles)
{
    wallMiles += FiniteOrZero(miles);
    Changed();
}

void TrickPoints::AddCeilingRide(float miles)
{
    ceilingMiles += FiniteOrZero(miles);
    Changed();
}

float TrickPoints::GetPoints()
{
    if (pointsStale)
        Recompute();
    return points;
}

float TrickPoints::GetPartCount()
{
    if (partCountStale)
        Recompute();
    return partCount;
}

// Starts from zero, so repeated calls give the same result. Each kind that scores adds its points
// and exactly one part, however often it was done.
void TrickPoints::Recompute()
{
    points = 0.0f;
    partCount = 0.0f;
    const auto add = [this](float itemPoints)
    {
        points += itemPoints;
        partCount += 1.0f;
    };
    const auto addRotations = [&](float count, const RotationCurve& curve)
    {
        const int n = static_cast<int>(count);
        if (n > 0)
            add(static_cast<float>(curve.Points(n)));
    };
    addRotations(rotations[RightBarrelRolls], RotationCurve::BarrelRoll);
    addRotations(rotations[LeftBarrelRolls], RotationCurve::BarrelRoll);
    addRotations(rotations[Backflips], RotationCurve::Backflip);
    addRotations(rotations[Frontflips], RotationCurve::Frontflip);
    addRotations(rotations[LeftFrisbees], RotationCurve::Frisbee);
    addRotations(rotations[RightFrisbees], RotationCurve::Frisbee);
    // The A and B twists are summed first: one of each is two twists on the curve and a single
    // part.
    addRotations(rotations[FrontTwistsA] + rotations[FrontTwistsB], RotationCurve::FrontTwist);
    addRotations(rotations[BackTwistsA] + rotations[BackTwistsB], RotationCurve::BackTwist);

    const auto addDistance = [&](float distance, float minimum, float perFoot)
    {
        // The minimum itself does not score: a grind of exactly 80 feet gives nothing at the
        // default tuning, one of 100 feet gives 200.
        if (distance <= minimum)
            return;
        // Held below the integers' end, however far a broken body flew.
        const int itemPoints = static_cast<int>(std::min(distance * perFoot + 0.5f, 2e9f));
        if (itemPoints > 0)
            add(static_cast<float>(itemPoints));
    };
    // Rides are kept in miles, so their rate is turned into points per mile: 0.5 * 5280 = 2640,
    // and 0.1 miles score 264. Grinds are already in feet.
    addDistance(wallMiles, wallMinDistance, wallPointsPerFoot * FeetPerMile);
    addDistance(ceilingMiles, ceilingMinDistance, ceilingPointsPerFoot * FeetPerMile);
    addDistance(grindFeet, grindMinDistance, grindPointsPerFoot);
    pointsStale = partCountStale = false;
}

} // namespace Vo
