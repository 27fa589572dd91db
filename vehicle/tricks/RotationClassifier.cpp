/*
 * Turns a rotation vector into one of ten kinds by comparing its direction with cones about the
 * car's axes, then by the signs of x and y. The vector's length plays no part, so callers decide
 * beforehand whether the turn was large enough.
 */
#include "vehicle/tricks/RotationClassifier.h"

#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/math/Vec3.h"

#include <cmath>

namespace Vo
{

namespace
{

constexpr float SixthOfPi = 3.14159265f / 6.0f;

// With both eases at 1 the limit is cos 30 degrees, 0.866. (2, 6, 0) has n.y 0.95 and is a right
// barrel roll; (5, 4, 0) has 0.78 and 0.62, passes no cone and is BackTwistA.
RotationClassifier::Kind Cones(const Hx::Vec3& v, float nonTwistEase, float nonFrisbeeEase)
{
    const float length = v.Length();
    if (!(length > 0.0f) || !std::isfinite(length))
        return RotationClassifier::None;
    const Hx::Vec3 n = v * (1.0f / length);
    const float c1 = std::cos(nonTwistEase * SixthOfPi);
    const float c2 = std::cos(nonFrisbeeEase * SixthOfPi);
    // The order matters once nonTwistEase exceeds 1.5: the cones then pass 45 degrees and overlap,
    // and the barrel roll wins.
    if (n.y > c1)
        return RotationClassifier::RightBarrelRoll;
    if (n.y < -c1)
        return RotationClassifier::LeftBarrelRoll;
    if (n.x > c1)
        return RotationClassifier::Backflip;
    if (n.x < -c1)
        return RotationClassifier::Frontflip;
    if (n.z > c2)
        return RotationClassifier::LeftFrisbee;
    if (n.z < -c2)
        return RotationClassifier::RightFrisbee;
    if (v.x > 0.0f && v.y > 0.0f)
        return RotationClassifier::BackTwistA;
    if (v.x < 0.0f && v.y > 0.0f)
        return RotationClassifier::FrontTwistA;
    if (v.x < 0.0f && v.y < 0.0f)
        return RotationClassifier::FrontTwistB;
    if (v.x > 0.0f && v.y < 0.0f)
        return RotationClassifier::BackTwistB;
    return RotationClassifier::None;
}

} // namespace

RotationClassifier::Kind RotationClassifier::Classify(const Hx::Vec3& rotation, float nonTwistEase,
                                                      float nonFrisbeeEase)
{
    const Kind kind = Cones(rotation, nonTwistEase, nonFrisbeeEase);
    if (kind == None)
        DebugPrintLine(Hx::Vec4(1.0f, 0.0f, 0.0f, 1.0f), 2.8f, "Unknown Rot Trick");
    return kind;
}

} // namespace Vo
