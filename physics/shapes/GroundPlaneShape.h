#pragma once
#include "hexmoor/math/Vec3.h"
#include "physics/RayCastHit.h"

namespace Vo
{

class ColliderAbstract;

// The infinite world plane z = 0, solid below. Its collider's own pose plays no part: the
// portal test sees it as the single point at the origin.
struct GroundPlaneShape
{
    ColliderAbstract* collider = nullptr;
    Hx::Vec3 position;

    Hx::Vec3 Support(const Hx::Vec3&) const { return Hx::Vec3(); }
    // The normal is +Z also for a segment that comes from below.
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) const
    {
        if (delta.z == 0.0f)
        {
            hit.t = 0.0f;
            return false;
        }
        hit.t = -origin.z / delta.z;
        if (hit.t < 0.0f || hit.t > 1.0f)
            return false;
        hit.normal = Hx::Vec3(0.0f, 0.0f, 1.0f);
        hit.point = origin + delta * hit.t;
        hit.collider = collider;
        return true;
    }
};

} // namespace Vo
