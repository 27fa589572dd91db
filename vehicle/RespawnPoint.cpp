/*
 * Checks a proposed respawn pose before writing any of it to the car, so a refused one changes
 * nothing.
 */
#include "vehicle/RespawnPoint.h"

#include "vehicle/CarLogic.h"

#include <cmath>

bool RespawnPoint::Set(CarLogic& car, const Hx::Vec3& position, const Hx::Mtx33& orientation)
{
    if (!Finite(position) || !RotationLike(orientation))
        return false;
    car.respawnPosition = position;
    car.respawnOrientation = orientation;
    car.respawnOrientation.OrthogonalizeThis();
    return true;
}

bool RespawnPoint::Finite(const Hx::Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool RespawnPoint::RotationLike(const Hx::Mtx33& m)
{
    Hx::Vec3 axes[3];
    for (int i = 0; i < 3; ++i)
    {
        const float length = m.GetColumn(i).Length();
        // The explicit finite test is needed because a NaN length would pass the comparison.
        if (!std::isfinite(length) || length < 1e-6f)
            return false;
        // Unit axes make the final test independent of scale; two axes 20 degrees apart give at
        // most 0.34 and fail.
        axes[i] = m.GetColumn(i) * (1.0f / length);
    }
    // 1 for orthonormal axes, near 0 for axes close to one plane, below 0 for a mirror image.
    return axes[0].Cross(axes[1]).Dot(axes[2]) > 0.5f;
}
