#pragma once

namespace Vo
{

// The points for n rotations of one kind: n times a fixed value up to five, and above five a
// piecewise-linear curve that grows ever slower: a base value up to 7, then one slope for each
// of the segments 8-9, 10-12, 13-15, 16-20 and 21-50, and 1 point for every rotation after 50.
class RotationCurve
{
public:
    constexpr RotationCurve(int perRotation, int base, int perCount, int s9, int s12, int s15, int s20,
                            int s50)
        : each(perRotation), start(base), startSlope(perCount), slopes{s9, s12, s15, s20, s50}
    {
    }

    // 0 for no rotation (or a negative count).
    int Points(int n) const;

    static const RotationCurve BarrelRoll;
    static const RotationCurve Backflip;
    static const RotationCurve Frontflip;
    static const RotationCurve Frisbee;
    static const RotationCurve FrontTwist;
    static const RotationCurve BackTwist;

private:
    int each;
    int start;
    int startSlope;
    int slopes[5];
};

} // namespace Vo
