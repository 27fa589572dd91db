/*
 * Reads the car's body, wheels and collisions each frame, blends them into the degrees array and
 * reports what it concludes to the FuzzyTrickSystem on the same object. VUpdate works in layers:
 * spin, wheels and orientation first, then degrees built from those, then the thresholds that
 * trigger AddGrind, AddWallRide, AddCeilingRide, ClassifyRotation and CompleteTrick. Later layers
 * read degrees already updated in the same frame, so the order of the Accept calls matters. Beside
 * the degrees, the rotation accumulator and the air timer carry over between frames.
 */
#include "vehicle/tricks/FuzzyCarAnalyzer.h"

#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/CollisionInfoCollector.h"
#include "vehicle/ControllerCar.h"
#include "vehicle/tricks/FiniteOrZero.h"
#include "vehicle/tricks/FuzzySetGradeMembership.h"
#include "vehicle/tricks/FuzzyTrickSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vo
{

// Indexed by Degree, so a degree added to the enum needs its name at the same position here;
// VReflect builds its row labels from both.
const char* const FuzzyCarAnalyzer::DegreeNames[DegreeCount] = {
    "Idle",
    "Rolling Right",
    "Rolling Left",
    "Rolling",
    "Pitching Down",
    "Pitching Up",
    "Pitching",
    "Yawing Right",
    "Yawing Left",
    "Yawing",
    "Rotating",
    "Performed Full Rotation",
    "Wheel on Surface, Front Left",
    "Wheel on Surface, Front Right",
    "Wheel on Surface, Back Left",
    "Wheel on Surface, Back Right",
    "Wheels on Surface, Front",
    "Wheels on Surface, Back",
    "Wheels on Surface, Left",
    "Wheels on Surface, Right",
    "Zero Wheels on Surface",
    "One Wheel on Surface",
    "Two Wheels on Surface",
    "Three Wheels on Surface",
    "Four Wheels on Surface",
    "Body Colliding",
    "Grinding",
    "In Air",
    "Flying",
    "Boosting",
    "Jumping",
    "Falling Boringly",
    "Oriented Towards Ground",
    "Oriented Towards Wall",
    "Oriented Towards Ceiling",
    "Wall Riding",
    "Ceiling Riding",
    "Surface Riding",
    "Wheelieing",
    "Nose Wheelieing",
    "Left Side Wheelieing",
    "Right Side Wheelieing",
    "Facing Sky",
    "Facing Ground",
    "Nose Dreideling",
    "Tail Dreideling",
    "Traveling At Least At Max Car Speed",
    "Traveling Fast Enough for Grind",
    "Traveling Fast Enough for Surface Ride",
    "Driving",
    "Doing Trick",
    "Had Enough Air Time to Land Trick",
};

namespace
{

constexpr float TwoPi = 6.28318531f;
constexpr const char* UnitRange = " min=0.0 max=1.0 ";

// A grade from s to e; ends that meet make a step, never a division by zero.
float Ramp(float x, float start, float end)
{
    Hx::Fuzzy::FuzzySetGradeMembership grade;
    grade.start = start;
    grade.end = end;
    return grade.Membership(x);
}

// A rate of spin of 5 rad/s or more is wholly spinning.
float Spinning(float radiansPerSecond)
{
    // Negative rates give 0, which lets callers pass v and -v to split one axis into two
    // directions. 2.5 rad/s gives 0.5.
    return std::clamp(radiansPerSecond, 0.0f, 5.0f) / 5.0f;
}

// Fuzzy "or" by sum.
float Or(float a, float b)
{
    // 0.5 and 0.5 give 0.75; for inputs in 0..1 the result stays there too.
    return a + b - a * b;
}

// 0 up to 0.8, 1 from 1, and a quadratic rise between.
float Sharpen(float x)
{
    if (x <= 0.8f)
        return 0.0f;
    if (x >= 1.0f)
        return 1.0f;
    // 0.9 gives t = 0.5 and a result of 0.25.
    const float t = (x - 0.8f) * 5.0f;
    return t * t;
}

// A ratio whose divisor is zero (a tuning of 0) is 0, never infinite.
float Ratio(float value, float divisor)
{
    return divisor > 0.0f ? value / divisor : 0.0f;
}

} // namespace

void FuzzyCarAnalyzer::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitBool(&debugDisplay, "Debug Display", nullptr);
    visitor->VVisitFloat(&recentVelocityFactor, "Recent Rotational Velocity; Acceptance Factor", UnitRange);
    visitor->VVisitFloat(&wheelFalseAdjustRate, "Wheel Contact False Adjust Rate Mod.", UnitRange);
    visitor->VVisitFloat(&wheelContactMinTruth, "Wheel in Contact Defuzzify Min. Truth", UnitRange);
    visitor->VVisitFloat(&fullTravelSpeedSquared,
                         "Min. Fake Velocity (Sq.) for 'Traveling In World' Full Truth", " min=0.0 ");
    visitor->VVisitFloat(&grindGradeStart, "Percent Max. Drive Speed for Grind, Grade Start", UnitRange);
    visitor->VVisitFloat(&grindGradeEnd, "Percent Max. Drive Speed for Grind, Grade End", UnitRange);
    visitor->VVisitFloat(&minGrindTruth, "Min. Grind Truth for Trick", UnitRange);
    visitor->VVisitFloat(&surfaceRideGradeStart, "Percent Max. Drive Speed for Surface Ride, Grade Start",
                         UnitRange);
    visitor->VVisitFloat(&surfaceRideGradeEnd, "Percent Max. Drive Speed for Surface Ride, Grade End",
                         UnitRange);
    visitor->VVisitFloat(&minAirTimeToLand, "Min. Air Time to Land Trick", " min=0.0 ");
    for (int i = 0; i < DegreeCount; ++i)
    {
        // The label is a temporary string that dies when this call's statement ends.
        visitor->VVisitFloat(&degrees[i], (std::string("CV: ") + DegreeNames[i]).c_str(), UnitRange);
        visitor->VVisitFloat(&rates[i], (std::string(DegreeNames[i]) + " Acceptance Rate").c_str(),
                             UnitRange);
    }
}

void FuzzyCarAnalyzer::VInitialize(int)
{
    debugDisplay = false;
    std::fill(std::begin(degrees), std::end(degrees), 0.0f);
    // The rates start at 0 in the class, and at 0 Accept never moves a degree, so this must run
    // before VUpdate can have an effect.
    std::fill(std::begin(rates), std::end(rates), 0.8f);
    rotationAccumulator = Hx::Vec3();
    recentRotationalVelocity = Hx::Vec3();
    recentVelocityFactor = 0.8f;
    wheelFalseAdjustRate = 0.05f;
    wheelContactMinTruth = 0.4f;
    fullTravelSpeedSquared = 13700.0f;
    grindGradeStart = surfaceRideGradeStart = 0.0f;
    grindGradeEnd = surfaceRideGradeEnd = 0.03f;
    minGrindTruth = 0.78f;
    minAirTimeToLand = 0.08f;
    airTimer = 0.0f;
}

void FuzzyCarAnalyzer::Accept(Degree degree, float value, float rateScale)
{
    const float rate = rates[degree] * rateScale;
    // At rate 0.8, a degree of 0.5 offered 1 becomes 0.1 + 0.8 = 0.9. Values above 1 are allowed
    // and simply reach the upper clamp sooner. The blend is per call, not per second, so the
    // smoothing depends on the frame rate.
    float blended = (1.0f - rate) * degrees[degree] + rate * FiniteOrZero(value);
    // Repeated blending towards 0 would otherwise leave an ever smaller remainder.
    if (blended <= 0.000001f)
        blended = 0.0f;
    degrees[degree] = std::clamp(blended, 0.0f, 1.0f);
}

void FuzzyCarAnalyzer::VUpdate(float frameTime)
{
    if (!owner)
        return;
    auto* body = static_cast<BodyRigid*>(owner->GetComponent(Hx::CID_BodyRigid));
    auto* car = static_cast<ControllerCar*>(owner->GetComponent(ControllerCar::ComponentId));
    auto* scorer = static_cast<FuzzyTrickSystem*>(owner->GetComponent(FuzzyTrickSystem::ComponentId));
    auto* collector =
        static_cast<CollisionInfoCollector*>(owner->GetComponent(CollisionInfoCollector::ComponentId));
    // Without all four components the frame is skipped and the degrees keep their last values.
    if (!body || !car || !scorer || !collector)
        return;
    const float dt = FiniteOrZero(frameTime);
    float* d = degrees;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Mtx33& orientation = transform.GetOrient();

    // Rotation, in the car's own axes.
    Hx::Vec3 spin = orientation.TransposeMultVec(body->GetAngularVelocity());
    // One bad value added to the accumulator or the running velocity would stay in it, so the
    // whole spin is dropped for this frame.
    if (!std::isfinite(spin.LengthSq()))
        spin = Hx::Vec3();
    recentRotationalVelocity =
        spin * recentVelocityFactor + recentRotationalVelocity * (1.0f - recentVelocityFactor);
    // Sums the raw spin, not the smoothed one, as radians about each axis; opposite turns cancel
    // out.
    rotationAccumulator += spin * dt;
    if (debugDisplay)
    {
        const Hx::Vec3 position = transform.GetPos();
        DebugDrawLine(position, position + orientation * (rotationAccumulator * 10.0f));
    }

    const Hx::Vec3& v = recentRotationalVelocity;
    Accept(RollingRight, Spinning(v.y));
    Accept(RollingLeft, Spinning(-v.y));
    Accept(Rolling, std::max(Spinning(v.y), Spinning(-v.y)));
    Accept(PitchingDown, Spinning(-v.x));
    Accept(PitchingUp, Spinning(v.x));
    Accept(Pitching, std::max(Spinning(-v.x), Spinning(v.x)));
    Accept(YawingRight, Spinning(-v.z));
    Accept(YawingLeft, Spinning(v.z));
    Accept(Yawing, std::max(Spinning(-v.z), Spinning(v.z)));
    Accept(Rotating, Or(Or(d[Pitching], d[Yawing]), d[Rolling]));
    // A ratio of squares: half a turn gives 0.25, a full turn 1.
    Accept(PerformedFullRotation, rotationAccumulator.LengthSq() / (TwoPi * TwoPi));

    // Wheels: contact shows at once, its loss only slowly.
    int touching = 0;
    // There are four wheel degrees; a fifth index would land on WheelsFront.
    for (int i = 0; i < std::min(car->GetWheelCount(), 4); ++i)
    {
        const Degree wheel = static_cast<Degree>(WheelFrontLeft + i);
        if (car->GetWheel(i).contact)
        {
            ++touching;
            // At the initial rate of 0.8 this moves 0.32 of the way per frame, while a lost
            // contact moves 0.8 x 0.05 = 0.04.
            Accept(wheel, 1.0f, 0.4f);
        }
        else
        {
            Accept(wheel, 0.0f, wheelFalseAdjustRate);
        }
    }
    Accept(WheelsFront, Or(d[WheelFrontLeft], d[WheelFrontRight]));
    Accept(WheelsBack, Or(d[WheelBackLeft], d[WheelBackRight]));
    Accept(WheelsLeft, Or(d[WheelFrontLeft], d[WheelBackLeft]));
    Accept(WheelsRight, Or(d[WheelFrontRight], d[WheelBackRight]));
    // From 0, the slow rise takes about 17 frames without contact to pass the 0.5 that starts the
    // air timer; one touching wheel cuts the degree to a fifth at once.
    if (touching > 0)
        Accept(ZeroWheels, 0.0f);
    else
        Accept(ZeroWheels, 1.0f, wheelFalseAdjustRate);
    for (int k = 1; k <= 4; ++k)
    {
        // Relies on OneWheel to FourWheels following ZeroWheels in the enum. With three wheels
        // down the first three degrees rise and FourWheels falls.
        const Degree atLeast = static_cast<Degree>(ZeroWheels + k);
        if (touching >= k)
            Accept(atLeast, 1.0f);
        else
            Accept(atLeast, 0.0f, wheelFalseAdjustRate);
    }
    // On the ground the timer runs down rather than jumping to 0, so a brief touch costs little of
    // the air time.
    if (d[ZeroWheels] > 0.5f)
        airTimer += dt;
    else
        airTimer = std::max(0.0f, airTimer - (1.0f - d[ZeroWheels]) * dt);
    Accept(EnoughAirTimeToLand, std::min(Ratio(airTimer, minAirTimeToLand), 1.0f));

    // Orientation and motion.
    if (collector->GetCount() > 0)
        Accept(BodyColliding, 1.0f);
    else
        Accept(BodyColliding, 0.0f, 0.5f);
    const Hx::Vec3 up = orientation.GetColumn(2);
    const Hx::Vec3 forward = orientation.GetColumn(1);
    // Both sides are squared: 13700 stands for a speed of about 117.
    Accept(TravelingAtMaxCarSpeed, Ratio(transform.GetFakeVel().LengthSq(), fullTravelSpeedSquared));
    Accept(OrientedTowardsGround, std::max(0.0f, up.z));
    Accept(OrientedTowardsCeiling, std::max(0.0f, -up.z));
    // 0 both upright and upside down, 1 with the car on its side or end.
    Accept(OrientedTowardsWall, 1.0f - std::fabs(up.z));
    Accept(FacingSky, std::max(0.0f, forward.z));
    Accept(FacingGround, std::max(0.0f, -forward.z));
    Accept(InAir, d[ZeroWheels] * d[BodyColliding]);

    // Grinds and surface rides.
    Accept(TravelingFastEnoughForGrind, Ramp(d[TravelingAtMaxCarSpeed], grindGradeStart, grindGradeEnd));
    // Needs both body contact and air time above 0.8. With both at 0.9 it is 0.25 x 0.25 = 0.06,
    // and squaring it again below makes a grind demand values close to 1.
    const float scraping = Sharpen(d[BodyColliding]) * Sharpen(d[EnoughAirTimeToLand]);
    Accept(Grinding, d[TravelingFastEnoughForGrind] * scraping * scraping);
    Accept(TravelingFastEnoughForSurfaceRide,
           Ramp(d[TravelingAtMaxCarSpeed], surfaceRideGradeStart, surfaceRideGradeEnd));
    // The weights 1, 1 and 0.9 add up to 2.9, so this stays in 0..1. Without wheel contact it is
    // at most 1.9 / 2.9 = 0.66, squared 0.43, short of the 0.7 a ride needs.
    const float wall = ((1.0f - d[OrientedTowardsGround]) * d[OrientedTowardsWall] + d[OneWheel] +
                        0.9f * d[TravelingFastEnoughForSurfaceRide]) /
                       2.9f;
    Accept(WallRiding, wall * wall);
    const float ceiling =
        (d[OrientedTowardsCeiling] + d[OneWheel] + 0.9f * d[TravelingFastEnoughForSurfaceRide]) / 2.9f;
    Accept(CeilingRiding, ceiling * ceiling);
    Accept(SurfaceRiding, std::max(d[WallRiding], d[CeilingRiding]));

    // What the scorer hears of it.
    const float bodySpeed = FiniteOrZero(body->GetLinearVelocity().Length());
    // Sent in each frame the grind holds, with that frame's distance alone; the scorer adds them
    // up.
    if (d[Grinding] >= minGrindTruth)
        scorer->AddGrind(bodySpeed * dt);
    // The frame time becomes hours, as the speed is taken per hour; the cap bounds what one frame
    // can add.
    const float miles = std::min(dt / 3600.0f * bodySpeed, 99.0f);
    if (d[WallRiding] > 0.7f)
        scorer->AddWallRide(dt, miles);
    if (d[CeilingRiding] > 0.7f)
        scorer->AddCeilingRide(dt, miles);

    // Three ways for a rotation to count, the strongest of which must pass 0.85. Since full is a
    // squared measure, settled passes at full 0.83, about 329 degrees of turn; landedTurning, with
    // ThreeWheels at 0.5 or more, passes at 0.64, about 287 degrees.
    const float full = d[PerformedFullRotation];
    const float settled = Ramp(full, 0.0f, 0.98f);
    const float tumbled = std::min(1.0f - Ramp(d[Rotating], 0.05f, 0.9f), Ramp(full, 0.0f, 0.9f) * d[InAir]);
    const float landedTurning = Ramp(full, 0.0f, 0.75f) * Ramp(d[ThreeWheels], 0.0f, 0.5f);
    if (std::max({settled, tumbled, landedTurning}) > 0.85f)
    {
        scorer->ClassifyRotation(rotationAccumulator);
        // Cleared once handed over, so the next rotation is measured from nothing.
        rotationAccumulator = Hx::Vec3();
    }
    else if (d[ThreeWheels] > 0.8f)
    {
        // Drops the turning gathered while driving, which would otherwise add up to a spin over a
        // few bends.
        rotationAccumulator = Hx::Vec3();
    }

    // Comes after ClassifyRotation, so a rotation recognised on the landing frame still belongs to
    // the trick.
    const float down = Ramp(d[ThreeWheels], 0.9f, 1.0f);
    // An average above 0.77 needs both halves above 0.54. Two frames on three wheels take
    // ThreeWheels from 0 to 0.96, so down is 0.6, and a partner at 1 makes 0.8. A car driving
    // upright meets this continually; CompleteTrick returns early when there are no points.
    if ((down + Ramp(d[EnoughAirTimeToLand], 0.0f, 0.3f)) / 2.0f > 0.77f ||
        (down + d[OrientedTowardsGround]) / 2.0f > 0.77f)
    {
        scorer->CompleteTrick();
        airTimer = 0.0f;
    }
}

} // namespace Vo
