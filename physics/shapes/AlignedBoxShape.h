#pragma once
#include "hexmoor/math/Vec3.h"
#include "physics/AABB.h"
#include "physics/RayCastHit.h"

namespace Vo
{

class ColliderAbstract;

// A box that stays aligned with the world axes, whatever its object's rotation and scale.
struct AlignedBoxShape
{
    ColliderAbstract* collider = nullptr;
    Hx::Vec3 position;
    Hx::Vec3 halfExtents = Hx::Vec3(1.0f);

    Hx::Vec3 Support(const Hx::Vec3& direction) const;
    Hx::AABB Bounds() const { return Hx::AABB{position - halfExtents, position + halfExtents}; }
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) const;
};

} // namespace Vo
