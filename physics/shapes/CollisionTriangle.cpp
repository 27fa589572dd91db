/*
 * Places a mesh triangle in world space and answers the portal test's two queries, a furthest
 * vertex and an inner point.
 */
#include "physics/shapes/CollisionTriangle.h"

namespace Vo
{

CollisionTriangle CollisionTriangle::FromMesh(const Hx::PhysicsMesh::Triangle& triangle, const Hx::Vec3& p,
                                              const Hx::Mtx33& r, const Hx::Vec3& s)
{
    // Scaling precedes rotation, and no component of s may be zero: under scale (2, 1, 1) a normal
    // along (1, 1, 0) becomes (0.5, 1, 0) before it is made unit.
    return CollisionTriangle(p + r * (s * triangle.vertex[0]), p + r * (s * triangle.vertex[1]),
                             p + r * (s * triangle.vertex[2]), r * (triangle.normal / s).Normalize(),
                             triangle.edgeFlags);
}

Hx::Vec3& CollisionTriangle::Support(Hx::Vec3& out, const Hx::Vec3& direction) const
{
    int best = 0;
    float bestValue = vertex[0].Dot(direction);
    for (int i = 1; i < 3; ++i)
    {
        const float value = vertex[i].Dot(direction);
        if (value > bestValue)
        {
            bestValue = value;
            best = i;
        }
    }
    return out = vertex[best];
}

Hx::Vec3& CollisionTriangle::GetCenter(Hx::Vec3& out) const
{
    return out = (vertex[0] + vertex[1] + vertex[2]) * 0.33333334f;
}

} // namespace Vo
