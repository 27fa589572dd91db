/*
 * Evaluates a bank curve by walking its sorted points to the first one at or beyond x.
 */
#include "platform/sound/Bank.h"

namespace Snd
{

// Points (0, 0) and (10, 1) give 0.25 at x = 2.5.
float Bank::Curve::Evaluate(float x) const
{
    if (points.empty())
        return 1.0f;
    if (x <= points.front().x)
        return points.front().y;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const CurvePoint& a = points[i - 1];
        const CurvePoint& b = points[i];
        if (x <= b.x)
            return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : b.y;
    }
    return points.back().y;
}

} // namespace Snd
