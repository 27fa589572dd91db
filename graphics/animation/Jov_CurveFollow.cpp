/*
 * Moves an object along a curve by turning elapsed time into a distance and the distance into a
 * position, a heading and a walk blend. VUpdate first lets Sanitise repair the tunable values,
 * then takes the curve's length from the path component, and DistanceAt evaluates the speed
 * profile, which depends on TotalTime. elapsedTime and previousDistance carry the trip from one
 * update to the next and are reset together when it starts over.
 */
#include "graphics/animation/Jov_CurveFollow.h"

#include "graphics/animation/Armature.h"
#include "graphics/animation/Jov_CurvePath.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"

#include <cmath>
#include <limits>

void Jov_CurveFollow::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    const char* step = " step = 0.05 ";
    visitor->VVisitFloat(&elapsedTime, "elapsed_time_", step);
    visitor->VVisitFloat(&maxVelocity, "max_velocity_", step);
    visitor->VVisitFloat(&easeInTime, "ease_in_time_", step);
    visitor->VVisitFloat(&easeOutTime, "ease_out_time_", step);
    // With a path on the object, VUpdate overwrites this value with the path's own length.
    visitor->VVisitFloat(&curveLength, "curve_length_", step);
    visitor->VVisitFloat(&heightAbove, "height_above_", step);
    visitor->VVisitFloat(&sampleAhead, "ori_sample_ahead_", step);
    visitor->VVisitFloat(&sampleBehind, "ori_sample_behind_", step);
    visitor->VVisitFloat(&anim1Threshold, "anim1_threshold_", step);
    visitor->VVisitFloat(&anim2Threshold, "anim2_threshold_", step);
}

// Without speed the trip never ends.
float Jov_CurveFollow::TotalTime() const
{
    if (!(maxVelocity > 0.0f))
        return std::numeric_limits<float>::infinity();
    // Each ease phase covers half the distance cruising would, so it costs half its duration
    // extra. With length 10, speed 1 and eases of 1 s, the eases cover 1 and the cruise 9, giving
    // 1 + 10 = 11 s.
    return (easeInTime + easeOutTime) * 0.5f + curveLength / maxVelocity;
}

float Jov_CurveFollow::DistanceAt(float t) const
{
    const float total = TotalTime();
    if (!(maxVelocity > 0.0f) || total < 0.00001f || t <= 0.0f)
        return 0.0f;
    const float v = maxVelocity;
    t = std::fmin(t, total);
    // Times become fractions of the trip: easing in ends at a, easing out starts at c. With the 11
    // s trip above, t = 0.5 gives 0.125, t = 5 gives 4.5 and t = 11 gives 10. An ease of zero
    // length never reaches its own branch, so neither a nor 1 - c is divided by when zero.
    const float a = easeInTime / total;
    const float u = t / total;
    const float c = (total - easeOutTime) / total;
    if (u <= a)
        return v / (2.0f * a) * u * u * total;
    if (u <= c)
        return (u - a * 0.5f) * v * total;
    return ((2.0f - u - c) / (2.0f * (1.0f - c)) * (u - c) + (2.0f * c - a) * 0.5f) * v * total;
}

void Jov_CurveFollow::Sanitise()
{
    maxVelocity = std::fmax(maxVelocity, 0.0f);
    easeInTime = std::fmax(easeInTime, 0.0f);
    easeOutTime = std::fmax(easeOutTime, 0.0f);
    const float L = curveLength;
    const float v = maxVelocity;
    // Eases that need more than the whole curve are shrunk in proportion until no cruise is left.
    // With L = 10, v = 10 and eases of 3 and 1, k is 0.5 and they become 1.5 and 0.5. The fields
    // themselves change, so a longer curve later does not bring the old values back.
    if (L > 0.0f && v > 0.0f && (easeInTime + easeOutTime) * 0.5f > L / v)
    {
        const float k = L / ((easeInTime + easeOutTime) * v * 0.5f);
        easeInTime *= k;
        easeOutTime *= k;
    }
    // Crossed thresholds meet at their mean, 5 and 3 both becoming 4. The blend in VUpdate divides
    // by their difference only when the speed lies between them, which equal thresholds rule out.
    if (anim1Threshold > anim2Threshold)
        anim1Threshold = anim2Threshold = (anim1Threshold + anim2Threshold) * 0.5f;
}

void Jov_CurveFollow::VUpdate(float dtArgument)
{
    const Hx::Core* core = Hx::Core::GetInstance();
    const float dt = core ? static_cast<float>(core->GetSmoothedFrameTime()) : dtArgument;
    Sanitise();
    auto* pathComponent =
        owner ? static_cast<Jov_CurvePath*>(owner->GetComponent(Hx::CID_Jov_CurvePath)) : nullptr;
    if (pathComponent)
    {
        const CurveSpline& path = pathComponent->GetPath();
        curveLength = path.GetTotalLength();
        // Both are reset, or the jump back to the start would count as a large negative step for
        // the speed and the armature.
        if (elapsedTime > TotalTime())
            elapsedTime = previousDistance = 0.0f;
        const float s = curveLength == 0.0f ? 0.0f : DistanceAt(elapsedTime);
        Hx::Transform& transform = owner->GetTransform();
        Hx::Vec3 p = transform.GetPos();
        // The lift belongs inside this test: without keys p is still the current position, and
        // adding the height would raise the object on every update.
        if (path.GetNumKeys() > 0)
        {
            path.GetPointAtDistance(s, p);
            p.z += heightAbove;
        }
        transform.SetPos(p);
        transform.SetInvalid(true);

        Hx::Vec3 ahead;
        Hx::Vec3 behind;
        path.GetPointAtDistance(s + sampleAhead, ahead);
        path.GetPointAtDistance(s - sampleBehind, behind);
        Hx::Vec3 d = ahead - behind;
        // Points too close together give no heading, and the object keeps the one it has.
        if (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) > 0.001f)
        {
            d = d.Normalize();
            // The horizontal right-hand side of d: heading (0,1,0) gives side (1,0,0) and up
            // (0,0,1), the identity. A vertical heading has no such side and leaves the
            // orientation alone.
            Hx::Vec3 side(d.y, -d.x, 0.0f);
            if (std::fabs(side.x) + std::fabs(side.y) > 0.001f)
            {
                side = side.Normalize();
                Hx::Mtx33 orient;
                orient.SetColumn(side, 0);
                orient.SetColumn(d, 1);
                orient.SetColumn(side.Cross(d), 2);
                transform.RotateToOrient(orient);
            }
        }

        // A frame without time has no speed.
        const float w = dt > 0.0f ? (s - previousDistance) / dt : 0.0f;
        // The walk needs an armature; without one the object only glides.
        if (auto* armature = static_cast<Armature*>(owner->GetComponent(Hx::CID_Armature)))
        {
            if (w > anim2Threshold)
                armature->blend = 1.0f;
            else if (w > anim1Threshold)
                armature->blend = (w - anim1Threshold) / (anim2Threshold - anim1Threshold);
            else
                armature->blend = 0.0f;
            armature->AdvanceByDistance(s - previousDistance);
        }
        previousDistance = s;
    }
    // Advanced last, so the first update places the object at the start of the curve. The time
    // runs on even without a path.
    elapsedTime += dt;
}
