#pragma once
#include "hexmoor/math/Mtx33.h"
#include "physics/PhysicsMesh.h"
#include "physics/narrowphase/MPRAbstract.h"

#include <cstdint>

namespace Vo
{

// One mesh triangle in world space, made on the stack for one test: a shape of the portal
// test and the triangle of the triangle tests. The normal follows the right-hand rule over
// vertices 0, 1, 2; the edge flags (Hx::PhysicsMesh) say which edges may give edge contacts.
class CollisionTriangle : public MPRAbstract
{
public:
    CollisionTriangle() = default;
    CollisionTriangle(const Hx::Vec3& v0, const Hx::Vec3& v1, const Hx::Vec3& v2, const Hx::Vec3& normal,
                      uint32_t edgeFlags)
        : vertex{v0, v1, v2}, normal(normal), edgeFlags(edgeFlags)
    {
    }
    // A mesh triangle placed at p, turned by r and stretched by s: the normal of a
    // non-uniformly scaled plane is the local normal divided by the scale, made unit.
    static CollisionTriangle FromMesh(const Hx::PhysicsMesh::Triangle& triangle, const Hx::Vec3& p,
                                      const Hx::Mtx33& r, const Hx::Vec3& s);

    // The vertex furthest along the direction; ties keep the lower index.
    Hx::Vec3& Support(Hx::Vec3& out, const Hx::Vec3& direction) const override;
    Hx::Vec3& GetCenter(Hx::Vec3& out) const override;

    Hx::Vec3 vertex[3];
    Hx::Vec3 normal;
    uint32_t edgeFlags = 0;
};

} // namespace Vo
