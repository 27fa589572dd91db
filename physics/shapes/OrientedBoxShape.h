#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "physics/AABB.h"
#include "physics/RayCastHit.h"

namespace Vo
{

class ColliderAbstract;

// A box that turns with its object; halfExtents are the scaled ones (the stored half
// extents times the object's scale).
struct OrientedBoxShape
{
    ColliderAbstract* collider = nullptr;
    Hx::Vec3 position;
    Hx::Mtx33 orientation = Hx::Mtx33(1, 0, 0, 0, 1, 0, 0, 0, 1);
    Hx::Vec3 halfExtents = Hx::Vec3(1.0f);

    Hx::Vec3 Support(const Hx::Vec3& direction) const;
    Hx::AABB Bounds() const
    {
        const Hx::Vec3 half = orientation.Abs() * halfExtents;
        return Hx::AABB{position - half, position + half};
    }
    // Per unit mass, solid box.
    Hx::Vec3 InverseInertia() const;
    // World position of corner k (bit 0, 1, 2 set: the positive side of local x, y, z).
    Hx::Vec3 Corner(int k) const;
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) const;
};

} // namespace Vo
