#pragma once
#include "hexmoor/math/Vec3.h"
#include "physics/AABB.h"
#include "physics/RayCastHit.h"

namespace Vo
{

class ColliderAbstract;

// A sphere collider's geometry. Its collision shape (support, box, inertia, the mesh walk)
// has the radius times the x scale of its object; the closed-form pair tests and the ray
// test use the radius as stored.
struct SphereShape
{
    ColliderAbstract* collider = nullptr;
    Hx::Vec3 position;
    float radius = 1.0f;
    float scaleX = 1.0f;

    float ScaledRadius() const { return radius * scaleX; }
    // The direction is not checked for zero length.
    Hx::Vec3 Support(const Hx::Vec3& direction) const
    {
        return position + direction * (ScaledRadius() / direction.Length());
    }
    Hx::AABB Bounds() const
    {
        const float r = ScaledRadius();
        return Hx::AABB{position - r, position + r};
    }
    // Per unit mass, solid sphere.
    Hx::Vec3 InverseInertia() const { return Hx::Vec3(2.5f / (ScaledRadius() * ScaledRadius())); }
    // t is not limited to [0, 1]: a sphere beyond the end of the segment is reported.
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) const;
};

} // namespace Vo
