/*
 * Holds the score curves of the rotation kinds and evaluates them by adding up segments until the
 * count is used up.
 */
#include "vehicle/tricks/RotationCurve.h"

#include <algorithm>

namespace Vo
{

const RotationCurve RotationCurve::BarrelRoll(150, 125, 125, 100, 75, 50, 25, 10);
const RotationCurve RotationCurve::Backflip(300, 250, 250, 200, 150, 100, 50, 20);
const RotationCurve RotationCurve::Frontflip(400, 375, 325, 250, 150, 75, 30, 10);
const RotationCurve RotationCurve::Frisbee(500, 500, 400, 325, 250, 150, 75, 30);
const RotationCurve RotationCurve::FrontTwist(550, 625, 425, 350, 275, 175, 90, 35);
const RotationCurve RotationCurve::BackTwist(450, 500, 350, 300, 225, 150, 75, 30);

// Ten barrel rolls: 125 + 125 * 7 = 1000 up to seven, 100 * 2 for the eighth and ninth, 75 for the
// tenth, 1275 in all.
int RotationCurve::Points(int n) const
{
    if (n <= 0)
        return 0;
    if (n <= 5)
        return n * each;
    constexpr int breakpoints[] = {7, 9, 12, 15, 20, 50};
    // This line also covers n = 6, where the loop adds nothing.
    int points = start + startSlope * std::min(n, breakpoints[0]);
    for (int i = 0; i < 5 && n > breakpoints[i]; ++i)
        points += slopes[i] * (std::min(n, breakpoints[i + 1]) - breakpoints[i]);
    if (n > breakpoints[5])
        points += n - breakpoints[5];
    return points;
}

} // namespace Vo
