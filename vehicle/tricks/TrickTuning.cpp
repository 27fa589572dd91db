/*
 * Passes the trick tuning to a reflection visitor as labelled rows, giving it the address of each
 * value so that an edit can reach the live setting. The values have three owners: this struct, the
 * wheelie tracker passed in, and whoever filled the ride rows. A null ride pointer drops its row,
 * which lets systems with different ride rules share one list and one order.
 */
#include "vehicle/tricks/TrickTuning.h"

#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "vehicle/tricks/WheelieTracker.h"

namespace Vo
{

namespace
{

// Requests a lower bound just above zero for both ease factors; their defaults, 0.55 and 1.0, lie
// inside the range.
constexpr const char* EaseDefinition = " min=0.001f max=1.499 step=0.05 precision=4 ";

// The null test matters for the pointers from RideRows, since the address of a member is never
// null. Without a definition the visitor receives null in its place.
void Row(Hx::ReflectionVisitorInterface* visitor, float* value, const char* label,
         const char* definition = nullptr)
{
    if (value)
        visitor->VVisitFloat(value, label, definition);
}

} // namespace

void TrickTuning::Reflect(Hx::ReflectionVisitorInterface* visitor, WheelieTracker& wheelies,
                          const RideRows& rows)
{
    Row(visitor, &nonTwistEase, "Ease of Non-Twist Rotational Trick (Factor)", EaseDefinition);
    Row(visitor, &nonFrisbeeEase, "Ease of Non-Frisbee Rotational Trick (Factor)", EaseDefinition);
    Row(visitor, &fancyDrivingMinSpeed, "Min. Speed for Fancy Driving to Count");
    Row(visitor, &wheelieMinDuration, "Wheelie Min. Duration to Count");
    Row(visitor, &wheeliePointsPerSecond, "Wheelie Points per Second");
    Row(visitor, &noseMinDuration, "Nose Wheelie min. Duration to Count");
    Row(visitor, &nosePointsPerSecond, "Nose Wheelie Points per Second");
    Row(visitor, &sideMinDuration, "Arabian Drift min. Duration to Count");
    Row(visitor, &leftSidePointsPerSecond, "Arabian Drift Left Points per Second");
    Row(visitor, &rightSidePointsPerSecond, "Arabian Drift Right Points per Second");
    // These three limits live in the tracker, so an edit changes the posture test of that one
    // tracker from its next Update.
    Row(visitor, &wheelies.maxWheelieDot, "Max. Surface Norm. Dot for Wheelie");
    Row(visitor, &wheelies.maxSideDot, "Max. Surface Norm. Dot for Side Wheelie");
    Row(visitor, &wheelies.maxNoseDot, "Max. Surface Norm. Dot for Nose Wheelie");
    Row(visitor, &rideMinSpeed, "Min. Speed for Wall/Ceil. Ride to Count");
    Row(visitor, &rideBreakSpeed, "Min. Speed for Wall/Ceil. Ride to Break");
    Row(visitor, &wallLimiter, "Wall Ride Limiter");
    // Passed without & because the row already holds a pointer to the owner's value, which must be
    // valid during the visit.
    Row(visitor, rows.wallMinDuration, "Wall Ride Min. Duration to Count");
    Row(visitor, rows.wallMinDistance, "Wall Ride Min. Distance to Count (miles)");
    Row(visitor, rows.wallPointsPerFoot, "Wall Ride Points per Foot");
    Row(visitor, rows.wallMinAirTimeToChain, "Wall Ride Min. Air Time to Chain");
    Row(visitor, &ceilingLimiter, "Ceil. Ride Limiter");
    Row(visitor, rows.ceilingMinDuration, "Ceil. Ride Min. Duration to Count");
    Row(visitor, rows.ceilingMinDistance, "Ceil. Ride Min. Distance to Count (miles)");
    Row(visitor, rows.ceilingPointsPerFoot, "Ceil. Ride Points per Foot");
    Row(visitor, rows.ceilingMinAirTimeToChain, "Ceil. Ride Min. Air Time to Chain");
    Row(visitor, &fastDrivingMinSpeed, "Fast Driving Min. Speed");
    Row(visitor, &fastDrivingMinDuration, "Fast Driving Min. Duration to Count");
    Row(visitor, &fastDrivingPointsPerSecond, "Fast Driving Points per Second");
    Row(visitor, rows.grindMinDistance, "Grind: Min. Distance to Count", " min=0.0 ");
    Row(visitor, rows.grindMinPerFrame, "Grind: Min. ft/s to Count", " min=0.0 ");
    Row(visitor, rows.grindPointsPerFoot, "Grind: Points per Foot");
    // The switches are members and always present, so they go straight to the visitor.
    visitor->VVisitBool(&drawWorldRotation, "DBG: Draw world rotation vector", nullptr);
    visitor->VVisitBool(&drawHudRotation, "DBG: Draw HUD-space car rotation vector", nullptr);
    visitor->VVisitBool(&drawWheelContacts, "DBG: Draw Wheel Contacts", nullptr);
}

} // namespace Vo
