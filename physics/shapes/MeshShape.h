#pragma once
#include "hexmoor/math/Mtx33.h"
#include "physics/AABB.h"
#include "physics/PhysicsMesh.h"
#include "physics/RayCastHit.h"
#include "physics/shapes/OrientedBoxShape.h"

#include <vector>

namespace Vo
{

class ColliderAbstract;

// A physics mesh placed in the world: a mesh point v is the world point
// position + orientation * (scale * v). The triangle-mesh and the convex-mesh colliders
// share this; the convex one takes the welded vertices as its hull.
struct MeshShape
{
    ColliderAbstract* collider = nullptr;
    Hx::Vec3 position;
    Hx::Mtx33 orientation = Hx::Mtx33(1, 0, 0, 0, 1, 0, 0, 0, 1);
    Hx::Vec3 scale = Hx::Vec3(1.0f);
    Hx::PhysicsMesh* mesh = nullptr;

    // The scaled mesh bounds as a box turned with the mesh.
    OrientedBoxShape BoundsBox() const;
    Hx::AABB Bounds() const { return BoundsBox().Bounds(); }
    // Per unit mass: the solid box of the scaled mesh bounds.
    Hx::Vec3 InverseInertia() const { return BoundsBox().InverseInertia(); }
    // A world box as a box in the mesh's unscaled local frame, to query the triangle tree.
    Hx::AABB LocalBox(const Hx::AABB& world) const;

    // A hull needs at least one welded vertex; without, it has no shape to meet anything.
    bool HasHull() const { return mesh && !mesh->vertices.empty(); }
    // The hull's support point: the welded vertex of greatest score along the direction
    // taken into the scaled local frame (ties keep the earlier vertex). The position when
    // there is no hull.
    Hx::Vec3 Support(const Hx::Vec3& direction) const;
    // Index of the best vertex along a local direction, or -1 for an empty list.
    static int SupportVertex(const std::vector<Hx::Vec3>& vertices, const Hx::Vec3& local);

    // The mesh's triangles themselves (for a hull too), one-sided: the nearest triangle hit
    // from its front by the segment, found by walking the triangle tree along it.
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) const;
};

} // namespace Vo
