/*
 * Tests one sphere against one triangle as a chain of ever smaller features: the plane, the face,
 * the edges, then the vertices. The first feature that reaches the centre sets normal and depth,
 * and both contact points follow from those two. On a miss the output is left untouched.
 */
#include "physics/narrowphase/TriangleSphereTest.h"

#include <cmath>

namespace Vo
{

bool CollideTriangleSphere(CollisionInfo& out, const SphereShape& sphere, const CollisionTriangle& triangle)
{
    const Hx::Vec3& c = sphere.position;
    const Hx::Vec3& n = triangle.normal;
    const float rs = sphere.ScaledRadius();
    const Hx::Vec3 w[3] = {c - triangle.vertex[0], c - triangle.vertex[1], c - triangle.vertex[2]};
    const Hx::Vec3 e[3] = {triangle.vertex[1] - triangle.vertex[0], triangle.vertex[2] - triangle.vertex[1],
                           triangle.vertex[0] - triangle.vertex[2]};
    const float d = n.Dot(w[0]);
    if (std::fabs(d) >= rs)
        return false;

    Hx::Vec3 normal;
    float depth = 0.0f;
    bool found = false;
    // Holds when the centre projects into the triangle. With rs 0.5, d 0.2 gives depth 0.3, and d
    // -0.2, a centre behind the face, gives 0.7.
    if (n.Dot(w[0].Cross(e[0])) <= 0.0f && n.Dot(w[1].Cross(e[1])) <= 0.0f && n.Dot(w[2].Cross(e[2])) <= 0.0f)
    {
        normal = n;
        depth = rs - d;
        found = true;
    }
    // A centre exactly on the feature takes the triangle normal.
    const auto fromOffset = [&](const Hx::Vec3& q)
    {
        const float distance = q.Length();
        depth = rs - distance;
        normal = distance > 0.0f ? q / distance : n;
        found = true;
    };
    for (int i = 0; i < 3 && !found; ++i)
    {
        const float t = w[i].Dot(e[i]) / e[i].LengthSq();
        // A zero-length edge makes t NaN, which the negated range test skips too.
        if (!(t >= 0.0f && t <= 1.0f))
            continue;
        const Hx::Vec3 q = w[i] - e[i] * t;
        if (rs * rs > q.LengthSq())
            fromOffset(q);
    }
    for (int i = 0; i < 3 && !found; ++i)
        if (rs * rs > w[i].LengthSq())
            fromOffset(w[i]);
    if (!found)
        return false;
    out.depth = depth;
    out.normal = normal;
    out.pointOnB = c - normal * rs;
    out.pointOnA = out.pointOnB + normal * depth;
    return true;
}

} // namespace Vo
