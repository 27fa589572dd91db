#pragma once

namespace Hx
{
class Vec3;
}

namespace Vo
{

// Names a whole rotation by the direction of its rotation vector (car-local: x right, y
// forward, z up): within a cone about the forward axis it is a barrel roll, about the right
// axis a flip, about the up axis a frisbee; the cones widen with their eases (1 is 30
// degrees). Anything else with both an x and a y part is a twist.
class RotationClassifier
{
public:
    // In the order of the recogniser's counters; None counts nothing.
    enum Kind
    {
        None = -1,
        RightBarrelRoll,
        LeftBarrelRoll,
        Backflip,
        Frontflip,
        LeftFrisbee,
        RightFrisbee,
        FrontTwistA,
        FrontTwistB,
        BackTwistA,
        BackTwistB,
        KindCount
    };

    // A vector that passes no rule (also a zero or non-finite one) is None, and shows
    // "Unknown Rot Trick" in the debug text.
    static Kind Classify(const Hx::Vec3& rotation, float nonTwistEase, float nonFrisbeeEase);
};

} // namespace Vo
