/*
 * Recognises a car's tricks frame by frame and scores them. VUpdate reads the inputs once, lets
 * the wheelie, ride, rotation and grind trackers add to the running trick, and then ComputeScore
 * rebuilds points and part count from those amounts. A landing hands the trick to TrickCompletion,
 * while too long an idle time drops it unscored; both end in ResetTricks. The trackers share
 * idleTime, which they clear whenever something trick-like happens, so the score must be computed
 * after them and before the landing test.
 */
#include "vehicle/tricks/TrickSystem2.h"

#include "gamecore/IPlayerFeedback.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "vehicle/tricks/FiniteOrZero.h"
#include "vehicle/tricks/RotationCurve.h"
#include "vehicle/tricks/TrickCompletion.h"
#include "vehicle/tricks/TrickPhrase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Vo
{

namespace
{

constexpr float TwoPi = 6.28318531f;
constexpr float FeetPerMile = 5280.0f;
// Body speed in world units to feet.
constexpr float FeetPerUnit = 3.423f;

// Held below the integers' end, however far a broken body flew.
int Rounded(float value)
{
    // The cast truncates, so adding 0.5 rounds a positive value to the nearest integer: 26.4 gives
    // 26 and 26.5 gives 27.
    return static_cast<int>(std::min(value + 0.5f, 2e9f));
}

void AppendPiece(std::string& text, const char* format, double value)
{
    // snprintf cuts a piece that would not fit and still ends it with a null, so the buffer cannot
    // overflow.
    char piece[96];
    std::snprintf(piece, sizeof piece, format, value);
    text += piece;
}

void AppendPiece(std::string& text, const char* format, int value)
{
    char piece[96];
    std::snprintf(piece, sizeof piece, format, value);
    text += piece;
}

} // namespace

// The ride and grind limits are fields of this class, not of the shared tuning, so their addresses
// are passed along with it.
void TrickSystem2::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    TrickTuning::RideRows rows;
    rows.wallMinDuration = &wallMinDuration;
    rows.wallMinDistance = &wall.minDistance;
    rows.wallPointsPerFoot = &wall.pointsPerFoot;
    rows.wallMinAirTimeToChain = &wall.minAirTimeToChain;
    rows.ceilingMinDuration = &ceilingMinDuration;
    rows.ceilingMinDistance = &ceiling.minDistance;
    rows.ceilingPointsPerFoot = &ceiling.pointsPerFoot;
    rows.ceilingMinAirTimeToChain = &ceiling.minAirTimeToChain;
    rows.grindMinDistance = &grindMinDistance;
    rows.grindMinPerFrame = &grindMinPerFrame;
    rows.grindPointsPerFoot = &grindPointsPerFoot;
    tuning.Reflect(visitor, wheelies, rows);
}

// Restores every tuning value and then clears the running trick. The odometer is cleared here and
// not in ResetTricks, because it runs on across tricks.
void TrickSystem2::VInitialize(int)
{
    tuning = TrickTuning();
    wheelies = WheelieTracker();
    wallMinDuration = 0.01f;
    // In miles: 0.01 is 52.8 feet, so the shortest wall ride that scores is worth about 26 points.
    wall.minDistance = 0.01f;
    wall.pointsPerFoot = 0.5f;
    wall.minAirTimeToChain = 0.035f;
    wall.chainPoints = 250;
    ceilingMinDuration = 0.01f;
    // In miles: 0.0340909 is 180 feet, about 90 points at half a point per foot.
    ceiling.minDistance = 0.0340909f;
    ceiling.pointsPerFoot = 0.5f;
    ceiling.minAirTimeToChain = 0.035f;
    ceiling.chainPoints = 500;
    grindMinDistance = 100.0f;
    grindMinPerFrame = 1.2f;
    grindPointsPerFoot = 2.0f;
    grindGapLimit = 10.0f;
    rideOverlookTime = 0.4f;
    // While this is set, chains are neither counted, scored nor shown, and a ride begun again
    // after a longer break must first cover its minimum distance.
    chainsDisabled = true;
    idleLimit = 5.0f;
    air = AirGroundTimer();
    inputs = TrickInputs();
    idleTime = 0.0f;
    odometer = 0.0f;
    ResetTricks();
}

// Clears what belongs to the running trick and leaves the tuning, inputs and odometer alone.
void TrickSystem2::ResetTricks()
{
    rotation = Hx::Vec3();
    points = 0;
    partCount = 0.0f;
    idleTime = 0.0f;
    std::fill(std::begin(rotations), std::end(rotations), 0);
    wheelies.Reset();
    for (SurfaceRide* ride : {&wall, &ceiling})
    {
        ride->pending = ride->riding = false;
        ride->pendingTime = ride->pendingDistance = 0.0f;
        ride->rideTime = ride->rideDistance = 0.0f;
        // With offTime at 0, a surface met within rideOverlookTime after the reset starts riding
        // at once, without the pending stage.
        ride->offTime = 0.0f;
        ride->chains = 0;
    }
    grindDistance = 0.0f;
    // Any value at or above grindGapLimit means that no grind is near enough to join, so the first
    // grind of a trick adds no gap.
    grindGap = 999.0f;
    air.airborneWithPoints = false;
}

void TrickSystem2::VUpdate(float frameTime)
{
    const float dt = FiniteOrZero(frameTime);
    // Without a usable car nothing advances, not even the idle time.
    if (!inputs.Read(owner, tuning.drawWheelContacts, dt))
        return;

    // Uses the points of the previous frame, as this frame's are not computed yet. Without points
    // there is no trick to time out, so the clock stays at 0.
    idleTime = points < 1 ? 0.0f : idleTime + dt;
    UpdateWheelies(inputs.up, dt, inputs.speed);
    UpdateSurfaceRides(inputs.up, dt, inputs.speed);
    AccumulateRotation(*inputs.body, dt);
    UpdateGrind(dt);
    ComputeScore();
    // Comes before completion, which would clear the times it tests.
    AwardRideAchievements();

    // Three wheels down count as a landing. During a ride the wheels also touch, so the trick is
    // held open unless airborneWithPoints is set.
    if (inputs.wheelsInContact > 2 && points > 0 && (!IsRiding() || air.airborneWithPoints))
        CompleteTrick();
    // Runs last among the trackers, so UpdateRide sees the air time as it stood at the end of the
    // previous frame. After a completion points is already 0 here.
    air.Update(inputs.wheelsInContact, points > 0, dt);
    // Idle time can build only with fewer than three wheels down, as AccumulateRotation clears it
    // otherwise. The trick is dropped without a score or an event.
    if (idleTime > idleLimit)
        ResetTricks();
    // Hours times miles per hour: half a second at 60 mph adds 0.0083 miles, 44 feet. Distance
    // covered in the air does not count.
    if (inputs.wheelsInContact > 0)
        odometer += dt / 3600.0f * inputs.speed;
}

// Asks again on every frame while a time is above its limit. Ride times include pending time only
// once the ride has passed its minimum distance.
void TrickSystem2::AwardRideAchievements() const
{
    Vo::IPlayerFeedback* tracking = Vo::IPlayerFeedback::GetInstance();
    if (!tracking)
        return;
    if (wheelies.times[WheelieTracker::Wheelie] > 5.0f)
        tracking->AwardAchievement(WheelieOfFortune);
    if (wall.rideTime > 3.0f)
        tracking->AwardAchievement(WallRideAchievement);
    if (ceiling.rideTime > 1.5f)
        tracking->AwardAchievement(GravityNoCare);
}

void TrickSystem2::UpdateWheelies(const Hx::Vec3& up, float dt, float speed)
{
    if (wheelies.Update(inputs.contact, inputs.contactNormals, up, dt, speed))
        idleTime = 0.0f;
}

void TrickSystem2::UpdateSurfaceRides(const Hx::Vec3& up, float dt, float speed)
{
    // This speed only ends rides; starting one needs more than rideMinSpeed. The distance ridden
    // so far is kept for the score.
    if (speed < tuning.rideBreakSpeed)
    {
        for (SurfaceRide* ride : {&wall, &ceiling})
        {
            ride->offTime += dt;
            ride->pending = ride->riding = false;
        }
        return;
    }
    const bool onSurface = inputs.wheelsInContact > 1;
    // The ceiling goes first because the wall test reads its new state. A car that is upside down
    // can pass both up.z limits, and this keeps one stretch from counting as two rides.
    UpdateRide(ceiling, onSurface && up.z < tuning.ceilingLimiter, "Ceil.", dt, speed);
    UpdateRide(wall, onSurface && up.z < tuning.wallLimiter && !ceiling.pending && !ceiling.riding, "Wall",
               dt, speed);
}

// Moves a ride from off to pending to riding. Pending distance does not score until it exceeds
// minDistance, and is then added in one go: at 60 mph, 88 feet per second, the ceiling's 180 feet
// take a little over two seconds. Leaving the surface discards what is pending but keeps rideTime
// and rideDistance, so a later ride in the same trick adds to them.
void TrickSystem2::UpdateRide(SurfaceRide& ride, bool onSurface, const char* label, float dt, float speed)
{
    if (!onSurface)
    {
        ride.offTime += dt;
        ride.pending = ride.riding = false;
        ride.pendingTime = ride.pendingDistance = 0.0f;
        return;
    }
    const float miles = dt / 3600.0f * speed;
    if (!ride.pending && !ride.riding && speed > tuning.rideMinSpeed)
    {
        // A break shorter than rideOverlookTime, such as a 0.3 s hop against the limit of 0.4,
        // continues the ride without a new pending stage.
        if (ride.offTime < rideOverlookTime)
        {
            ride.riding = true;
            Debug::Log(__FILE__, __LINE__, __func__, "*** TrickSystem2> %s Overlook: %0.3fs", label,
                       static_cast<double>(ride.offTime));
        }
        else
        {
            if (!chainsDisabled && ride.rideDistance > 0.0f)
                ride.riding = true;
            else
                ride.pending = true;
            // partCount is that of the last ComputeScore, so a chain needs a trick that already
            // scored before this contact.
            if (!chainsDisabled && air.airTime > ride.minAirTimeToChain && partCount > 0.0f)
                ++ride.chains;
        }
    }
    if (ride.pending && !ride.riding)
    {
        ride.pendingTime += dt;
        ride.pendingDistance += miles;
        if (ride.pendingDistance > ride.minDistance)
        {
            ride.rideTime += ride.pendingTime;
            ride.rideDistance += ride.pendingDistance;
            ride.pending = false;
            ride.riding = true;
            ride.pendingTime = ride.pendingDistance = 0.0f;
        }
        // Keeps the trick from timing out while the ride has yet to prove itself.
        idleTime = 0.0f;
    }
    if (ride.riding)
    {
        ride.rideTime += dt;
        ride.rideDistance += miles;
        ride.offTime = 0.0f;
        idleTime = 0.0f;
    }
}

// Sums the spin of each frame as a vector in the car's own axes, which the classifier expects; the
// transposed orientation takes the world-space angular velocity there. The vector's length is the
// angle turned in radians.
void TrickSystem2::AccumulateRotation(const BodyRigid& body, float dt)
{
    const Hx::Vec3 spin = body.GetAngularVelocity() * dt;
    // A body thrown into NaN must not poison the rotation for the rest of the trick.
    if (std::isfinite(spin.LengthSq()))
        rotation += owner->GetTransform().GetOrient().TransposeMultVec(spin);
    // Squared lengths avoid a square root. A full turn is named in the air at once, and what it
    // turned beyond 360 degrees is dropped with the reset.
    if (rotation.LengthSq() > TwoPi * TwoPi)
    {
        ClassifyRotation();
        idleTime = 0.0f;
    }
    if (inputs.wheelsInContact >= 3)
    {
        // Half of the squared full turn is a length of 2 pi / 1.414 = 4.44 radians, so on landing
        // about 255 degrees already count as a whole rotation.
        if (rotation.LengthSq() > TwoPi * TwoPi / 2.0f)
            ClassifyRotation();
        // Cleared on every frame with three wheels down, so that turning on the road never builds
        // up into a trick.
        rotation = Hx::Vec3();
        idleTime = 0.0f;
    }
    DrawRotation(body);
}

// The rotation is cleared even when it has no name; otherwise the same vector would be classified
// again on the next frame.
void TrickSystem2::ClassifyRotation()
{
    const RotationClassifier::Kind kind =
        RotationClassifier::Classify(rotation, tuning.nonTwistEase, tuning.nonFrisbeeEase);
    if (kind != RotationClassifier::None)
        ++rotations[kind];
    rotation = Hx::Vec3();
}

// The world line and the overlay are switched separately; only the overlay needs the graphics
// manager, for the screen size.
void TrickSystem2::DrawRotation(const BodyRigid& body) const
{
    if (tuning.drawWorldRotation)
    {
        const Hx::Vec3 position = owner->GetTransform().GetPos();
        DebugSetLineColor(Hx::Vec3(0.0f, 1.0f, 0.0f));
        DebugDrawLine(position, position + body.GetAngularVelocity());
    }
    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    if (!tuning.drawHudRotation || !graphics)
        return;
    const float height = static_cast<float>(graphics->height);
    const Hx::Vec3 centre(static_cast<float>(graphics->width) * 0.5f, height * 0.5f, 0.0f);
    // The half-angle of the classifier's flip and barrel roll cones: 2 pi / 12 is 30 degrees at an
    // ease of 1.
    const float a = tuning.nonTwistEase * TwoPi / 12.0f;
    DebugSetLineColor(Hx::Vec3(1.0f, 1.0f, 1.0f));
    // Two white lines beside each half-axis mark the cone edges: flips lie left and right, barrel
    // rolls along the vertical, twists between them.
    for (const float axis : {0.0f, TwoPi / 4.0f, TwoPi / 2.0f, -TwoPi / 4.0f})
        for (const float side : {-a, a})
            DebugDrawOverlayLine(
                centre, centre + Hx::Vec3(std::cos(axis + side), std::sin(axis + side), 0.0f) * height);
    DebugSetLineColor(Hx::Vec3(1.0f, 0.0f, 0.0f));
    // One radian is drawn as a quarter of the screen height. The z part, the frisbee turn, does
    // not show.
    DebugDrawOverlayLine(centre, centre + Hx::Vec3(rotation.x, rotation.y, 0.0f) * (height / 4.0f));
}

// Counts a frame as grinding when no wheel touches, the body does, and it moved at least
// grindMinPerFrame feet: 1.2 feet in a frame of 1/60 s is 72 feet per second.
void TrickSystem2::UpdateGrind(float dt)
{
    const float feet = std::min(std::fabs(inputs.bodySpeed * FeetPerUnit), 1e11f) * dt;
    if (inputs.wheelsInContact == 0 && inputs.bodyContacts >= 1 && feet >= grindMinPerFrame)
    {
        // A short break is bridged and its length counted: 60 feet of grind, a gap of 4 and a new
        // frame of 2 make 66. A gap that reached 10 feet is left out, but the earlier grind still
        // stands.
        if (grindGap < grindGapLimit)
            grindDistance += grindGap;
        grindDistance += feet;
        grindGap = 0.0f;
        idleTime = 0.0f;
    }
    else if (grindGap < grindGapLimit)
    {
        grindGap += feet;
    }
}

// Rebuilds both results from the stored amounts, so running it every frame counts nothing twice.
// Each scoring item is one part, and the parts later multiply the points: a backflip (300) and a
// right barrel roll (150) make 450 points in 2 parts, a score of 900.
void TrickSystem2::ComputeScore()
{
    int total = 0;
    int parts = 0;
    auto add = [&](int itemPoints)
    {
        total += itemPoints;
        ++parts;
    };
    auto addRotations = [&](int n, const RotationCurve& curve)
    {
        if (n > 0)
            add(curve.Points(n));
    };
    addRotations(rotations[RotationClassifier::RightBarrelRoll], RotationCurve::BarrelRoll);
    addRotations(rotations[RotationClassifier::LeftBarrelRoll], RotationCurve::BarrelRoll);
    addRotations(rotations[RotationClassifier::Backflip], RotationCurve::Backflip);
    addRotations(rotations[RotationClassifier::Frontflip], RotationCurve::Frontflip);
    addRotations(rotations[RotationClassifier::LeftFrisbee], RotationCurve::Frisbee);
    addRotations(rotations[RotationClassifier::RightFrisbee], RotationCurve::Frisbee);
    // The two twist variants share one curve and one part, while left and right barrel rolls or
    // frisbees are separate parts.
    addRotations(rotations[RotationClassifier::FrontTwistA] + rotations[RotationClassifier::FrontTwistB],
                 RotationCurve::FrontTwist);
    addRotations(rotations[RotationClassifier::BackTwistA] + rotations[RotationClassifier::BackTwistB],
                 RotationCurve::BackTwist);

    const float* times = wheelies.times;
    if (times[WheelieTracker::Wheelie] > tuning.wheelieMinDuration)
        add(Rounded(tuning.wheeliePointsPerSecond * times[WheelieTracker::Wheelie]));
    if (times[WheelieTracker::NoseWheelie] > tuning.noseMinDuration)
        add(Rounded(tuning.nosePointsPerSecond * times[WheelieTracker::NoseWheelie]));
    if (times[WheelieTracker::LeftSideWheelie] > tuning.sideMinDuration)
        add(Rounded(tuning.leftSidePointsPerSecond * times[WheelieTracker::LeftSideWheelie]));
    if (times[WheelieTracker::RightSideWheelie] > tuning.sideMinDuration)
        add(Rounded(tuning.rightSidePointsPerSecond * times[WheelieTracker::RightSideWheelie]));

    for (const SurfaceRide* ride : {&wall, &ceiling})
    {
        // rideDistance is in miles and the rate is per foot, hence the factor: 0.05 miles are 264
        // feet and score 132.
        if (ride->rideDistance > ride->minDistance)
            add(Rounded(ride->pointsPerFoot * ride->rideDistance * FeetPerMile));
        if (!chainsDisabled && ride->chains > 0)
            add(ride->chains * ride->chainPoints);
    }
    if (grindDistance > grindMinDistance)
        add(Rounded(grindPointsPerFoot * grindDistance));

    points = total;
    partCount = static_cast<float>(parts);
}

// Applies the same product and rounding as TrickCompletion, so the running score matches the one
// sent at the end. The part count is optional; null skips it.
int TrickSystem2::GetTrickScore(int* partCountOut) const
{
    if (partCountOut)
        *partCountOut = static_cast<int>(partCount);
    return Rounded(static_cast<float>(points) * partCount);
}

// Chooses a phrase by part count, sends the trick and clears it. Tricks of three or four parts,
// and those whose draw fails, keep a null phrase, for which TrickCompletion uses the random
// praise.
void TrickSystem2::CompleteTrick()
{
    const char* phrase = nullptr;
    if (partCount > 1.0f && partCount <= 2.0f)
    {
        // The draw comes first in the condition, so every two-part trick uses up one random
        // number, whatever its parts are.
        if (static_cast<int>(RandomInt(0, 99)) < 7 && wall.rideDistance > wall.minDistance &&
            ceiling.rideDistance > ceiling.minDistance)
            phrase = "Ninja";
    }
    else if (partCount > 0.0f && partCount <= 1.0f)
    {
        phrase = SinglePartPhrase();
    }
    else if (partCount >= 5.0f)
    {
        if (RandomInt(0, 9) < 5)
            phrase = "Ultracombo";
    }
    // Must run before ResetTricks, which clears the points and distances passed here.
    TrickCompletion::Complete(owner, "TrickSystem2", static_cast<float>(points), partCount, phrase, odometer,
                              wall.rideDistance, ceiling.rideDistance);
    ResetTricks();
}

// Expects a trick of one part and tests the kinds with the limits ComputeScore uses, so the test
// that passes is the part that scored. A rotation done three times has no phrase and falls through
// to null.
const char* TrickSystem2::SinglePartPhrase() const
{
    if (const char* phrase = TrickPhrase::ForRotations(
            rotations[RotationClassifier::RightBarrelRoll], rotations[RotationClassifier::LeftBarrelRoll],
            rotations[RotationClassifier::Backflip], rotations[RotationClassifier::Frontflip],
            rotations[RotationClassifier::LeftFrisbee], rotations[RotationClassifier::RightFrisbee],
            rotations[RotationClassifier::FrontTwistA] + rotations[RotationClassifier::FrontTwistB],
            rotations[RotationClassifier::BackTwistA] + rotations[RotationClassifier::BackTwistB]))
        return phrase;
    // Half of the draws name the distance and half the ride itself.
    if (wall.rideDistance > wall.minDistance)
        return RandomFloat(0.0f, 1.0f) < 0.5f ? TrickPhrase::ForDistance(wall.rideDistance) : "Wall Ride";
    if (ceiling.rideDistance > ceiling.minDistance)
        return RandomFloat(0.0f, 1.0f) < 0.5f ? TrickPhrase::ForDistance(ceiling.rideDistance)
                                              : "Ceiling Ride";
    const float* times = wheelies.times;
    if (const float wheelie = times[WheelieTracker::Wheelie]; wheelie > tuning.wheelieMinDuration)
    {
        if (RandomFloat(0.0f, 1.0f) >= 0.5f)
            return "Wheelie";
        // A wheelie of 2 seconds gives "Cool!". The spellings differ only in punctuation, which
        // TrickPhrase::Id ignores.
        return wheelie < 1.5f ? "Cool" : wheelie < 3.0f ? "Cool!" : "Cool!!";
    }
    if (times[WheelieTracker::NoseWheelie] > tuning.noseMinDuration)
        return "Nose Wheelie";
    if (times[WheelieTracker::LeftSideWheelie] > tuning.sideMinDuration ||
        times[WheelieTracker::RightSideWheelie] > tuning.sideMinDuration)
        return "Side Wheelie";
    if (grindDistance > grindMinDistance)
        return "Grind";
    return nullptr;
}

// Appends to the text without clearing it first. Each piece ends with a bar, so the last one
// leaves a trailing bar.
void TrickSystem2::BuildTrickText(std::string& text) const
{
    const auto count = [&](const char* format, int n)
    {
        if (n > 0)
            AppendPiece(text, format, n);
    };
    count("Left Barrel Roll x%d|", rotations[RotationClassifier::LeftBarrelRoll]);
    count("Right Barrel Roll x%d|", rotations[RotationClassifier::RightBarrelRoll]);
    count("Backflip x%d|", rotations[RotationClassifier::Backflip]);
    count("Frontflip x%d|", rotations[RotationClassifier::Frontflip]);
    count("Left Frisbee x%d|", rotations[RotationClassifier::LeftFrisbee]);
    count("Right Frisbee x%d|", rotations[RotationClassifier::RightFrisbee]);
    const int frontA = rotations[RotationClassifier::FrontTwistA],
              frontB = rotations[RotationClassifier::FrontTwistB];
    if (frontA > 0 || frontB > 0)
        AppendPiece(text, "Front Twist x%d|", frontA + frontB);
    const int backA = rotations[RotationClassifier::BackTwistA],
              backB = rotations[RotationClassifier::BackTwistB];
    if (backA > 0 || backB > 0)
        AppendPiece(text, "Back Twist x%d|", backA + backB);

    const float* times = wheelies.times;
    // Takes the same minimums as ComputeScore, so a posture is listed only once it scores.
    const auto timed = [&](const char* format, float time, float minimum)
    {
        if (time > minimum)
            AppendPiece(text, format, static_cast<double>(time));
    };
    timed("Wheelie (%0.2fs)|", times[WheelieTracker::Wheelie], tuning.wheelieMinDuration);
    timed("Nose Wheelie (%0.2fs)|", times[WheelieTracker::NoseWheelie], tuning.noseMinDuration);
    timed("Left Side Wheelie (%0.2fs)|", times[WheelieTracker::LeftSideWheelie], tuning.sideMinDuration);
    timed("Right Side Wheelie (%0.2fs)|", times[WheelieTracker::RightSideWheelie], tuning.sideMinDuration);

    if (wall.rideDistance > wall.minDistance)
        AppendPiece(text, "Wall Ride (%d ft)|", Rounded(wall.rideDistance * FeetPerMile));
    if (!chainsDisabled)
        count("Wall Ride Chain x%d|", wall.chains);
    // The ceiling's piece shows by ride time, so a resumed ride shows before it scores.
    if (ceiling.rideTime > ceilingMinDuration)
        AppendPiece(text, "Ceiling Ride (%d ft)|", Rounded(ceiling.rideDistance * FeetPerMile));
    if (!chainsDisabled)
        count("Ceiling Ride Chain x%d|", ceiling.chains);
    // grindDistance is already in feet and needs no conversion, unlike the rides above.
    if (grindDistance > grindMinDistance)
        AppendPiece(text, "Grind (%d ft)|", Rounded(grindDistance));
}

} // namespace Vo
