#pragma once
#include "hexmoor/math/Vec3.h"

#include <cmath>

namespace Hx
{

// The segment origin + t * delta, t in [0, 1], made ready for slab tests against many boxes,
// each widened by a margin on every side: the reciprocals are taken once per segment. An axis
// along which the segment moves less than parallelBelow is tested as parallel, the origin
// alone against the slab: its reciprocal is taken as infinite, which puts the slab's
// parameters at minus infinity to plus infinity when the origin lies between the faces and
// beyond the segment when it does not.
class SegmentSlabs
{
public:
    SegmentSlabs(const Vec3& origin, const Vec3& delta, float margin, float parallelBelow)
    {
        for (int i = 0; i < 3; ++i)
        {
            const float o = origin.Axis(i);
            const float d = delta.Axis(i);
            const bool parallel = std::fabs(d) < parallelBelow;
            inverse[i] = parallel ? INFINITY : 1.0f / d;
            // The near face is the minimum when the segment runs up the axis (or along it).
            fromMin[i] = parallel || d >= 0.0f;
            nearOrigin[i] = fromMin[i] ? o + margin : o - margin;
            farOrigin[i] = fromMin[i] ? o - margin : o + margin;
        }
    }

    // Whether the segment meets the widened box; entry is then the parameter where it enters
    // (0 when it starts inside). A parameter that is not a number (an origin exactly on the face
    // of a parallel slab, or a box with a face that is not a number) narrows nothing.
    bool Enter(const Vec3& min, const Vec3& max, float& entry) const
    {
        float enter = 0.0f;
        float leave = 1.0f;
        const auto slab = [&](int i, float lower, float upper)
        {
            const float near = ((fromMin[i] ? lower : upper) - nearOrigin[i]) * inverse[i];
            const float far = ((fromMin[i] ? upper : lower) - farOrigin[i]) * inverse[i];
            enter = near > enter ? near : enter;
            leave = far < leave ? far : leave;
        };
        slab(0, min.x, max.x);
        slab(1, min.y, max.y);
        slab(2, min.z, max.z);
        entry = enter;
        return enter <= leave;
    }

private:
    float inverse[3];
    // The origin shifted so that the unwidened faces give the widened boxes' parameters.
    float nearOrigin[3];
    float farOrigin[3];
    bool fromMin[3];
};

} // namespace Hx
