#pragma once
#include "hexmoor/math/Vec3.h"

#include <cmath>

namespace Hx
{

// The segment origin + t * delta, t in [0, 1], made ready for slab tests against many boxes,
// each widened by a margin on every side: the reciprocals are taken once per segment. An axis
// along which the segment moves less than parallelBelow is tested as parallel (the origin
// alone against the slab), so that no reciprocal overflows and no zero meets an infinity.
class SegmentSlabs
{
public:
    SegmentSlabs(const Vec3& origin, const Vec3& delta, float margin, float parallelBelow)
    {
        for (int i = 0; i < 3; ++i)
        {
            const float o = origin.Axis(i);
            const float d = delta.Axis(i);
            parallel[i] = std::fabs(d) < parallelBelow;
            inverse[i] = parallel[i] ? 0.0f : 1.0f / d;
            // The near face is the minimum when the segment runs up the axis (or along it).
            const bool up = parallel[i] || d >= 0.0f;
            nearOrigin[i] = up ? o + margin : o - margin;
            farOrigin[i] = up ? o - margin : o + margin;
            fromMin[i] = up;
        }
    }

    // Whether the segment meets the widened box; entry is then the parameter where it enters
    // (0 when it starts inside).
    bool Enter(const Vec3& min, const Vec3& max, float& entry) const
    {
        float enter = 0.0f;
        float leave = 1.0f;
        for (int i = 0; i < 3; ++i)
        {
            const float lower = min.Axis(i);
            const float upper = max.Axis(i);
            if (parallel[i])
            {
                if (nearOrigin[i] < lower || farOrigin[i] > upper)
                    return false;
                continue;
            }
            const float nearFace = fromMin[i] ? lower : upper;
            const float farFace = fromMin[i] ? upper : lower;
            // Written so that a box with a not-a-number face narrows nothing.
            const float near = (nearFace - nearOrigin[i]) * inverse[i];
            const float far = (farFace - farOrigin[i]) * inverse[i];
            enter = near > enter ? near : enter;
            leave = far < leave ? far : leave;
        }
        entry = enter;
        return enter <= leave;
    }

private:
    float inverse[3];
    // The origin shifted so that the unwidened faces give the widened boxes' parameters.
    float nearOrigin[3];
    float farOrigin[3];
    bool parallel[3];
    bool fromMin[3];
};

} // namespace Hx
