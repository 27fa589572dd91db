/*
 * Serves bounds, hull support and ray queries for a placed mesh without transforming all its
 * vertices. Queries are instead carried into the mesh's local frame, undoing position and rotation
 * before scale, and only the result is brought back to world space.
 */
#include "physics/shapes/MeshShape.h"

#include "physics/shapes/SegmentTriangle.h"

namespace Vo
{

OrientedBoxShape MeshShape::BoundsBox() const
{
    // The mesh must be set. Its bounds may lie off the local origin, so their middle is scaled and
    // turned like any mesh point.
    const Hx::Vec3 centre = position + orientation * (scale * (mesh->boundsMin + mesh->boundsMax) * 0.5f);
    return OrientedBoxShape{collider, centre, orientation,
                            scale * (mesh->boundsMax - mesh->boundsMin) * 0.5f};
}

Hx::AABB MeshShape::LocalBox(const Hx::AABB& world) const
{
    const Hx::Vec3 centre = orientation.TransposeMultVec(world.Centre() - position);
    // The absolute rotation gives the box that encloses the turned one, so the query may take in
    // more than needed but does not cut off a corner.
    const Hx::Vec3 half = orientation.Transpose().Abs() * ((world.max - world.min) * 0.5f);
    return Hx::AABB{(centre - half) / scale, (centre + half) / scale};
}

// The scan starts from the first vertex's own score: a fixed starting value would prefer
// vertex 0 whenever the whole hull lies far enough behind the origin along the direction.
int MeshShape::SupportVertex(const std::vector<Hx::Vec3>& vertices, const Hx::Vec3& local)
{
    if (vertices.empty())
        return -1;
    int best = 0;
    float bestValue = local.Dot(vertices[0]);
    for (size_t i = 1; i < vertices.size(); ++i)
    {
        const float value = local.Dot(vertices[i]);
        if (value > bestValue)
        {
            bestValue = value;
            best = static_cast<int>(i);
        }
    }
    return best;
}

Hx::Vec3 MeshShape::Support(const Hx::Vec3& direction) const
{
    if (!HasHull())
        return position;
    // A direction dotted with orientation * (scale * v) equals the scaled local direction dotted
    // with v, so raw vertices can be scored and only the winner placed. HasHull has ruled out an
    // index of -1.
    const int best = SupportVertex(mesh->vertices, scale * orientation.TransposeMultVec(direction));
    return position + orientation * (scale * mesh->vertices[best]);
}

bool MeshShape::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) const
{
    if (!mesh)
        return false;
    const Hx::Vec3 o = orientation.TransposeMultVec(origin - position) / scale;
    const Hx::Vec3 d = orientation.TransposeMultVec(delta) / scale;
    // This lies past the segment's end at t 1, so it serves as "no hit yet", and it is what a miss
    // leaves in t.
    hit.t = 2.0f;
    // The walk offers leaves nearest first, so a hit of equal t may come from a later
    // triangle before an earlier one: the earlier triangle wins, as in array order.
    int32_t found = -1;
    RayCastHit scratch;
    const std::vector<Hx::PhysicsMesh::Triangle>& triangles = mesh->triangles;
    mesh->WalkSegment(o, d,
                      [&](int32_t first, int32_t count)
                      {
                          for (int32_t i = first; i < first + count; ++i)
                          {
                              const Hx::PhysicsMesh::Triangle& triangle = triangles[i];
                              const CollisionTriangle local(triangle.vertex[0], triangle.vertex[1],
                                                            triangle.vertex[2], triangle.normal,
                                                            triangle.edgeFlags);
                              // If triangle 7 was hit at t 0.4, triangle 3 at the same t replaces
                              // it, but triangle 9 does not.
                              if (SegmentTriangle(local, scratch, d, o) &&
                                  (scratch.t < hit.t || (scratch.t == hit.t && i < found)))
                              {
                                  hit.t = scratch.t;
                                  hit.normal = scratch.normal;
                                  found = i;
                              }
                          }
                          return hit.t;
                      });
    if (found < 0)
        return false;
    // Dividing by the scale, not multiplying, keeps the normal perpendicular to a stretched face.
    hit.normal = orientation * (hit.normal / scale).Normalize();
    hit.point = origin + delta * hit.t;
    hit.collider = collider;
    return true;
}

} // namespace Vo
