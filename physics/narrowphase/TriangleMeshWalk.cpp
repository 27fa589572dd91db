/*
 * Collides a whole mesh with a convex shape, a sphere or an oriented box. Each walk brings the
 * other shape's bounds into the mesh's own frame, queries the mesh for candidate triangles, then
 * tests those one by one in world space. The caller's record is reused as scratch for every
 * triangle, and the mesh is always a. Only the general walk merges its contacts; the sphere and
 * box walks hand each one straight to the sink.
 */
#include "physics/narrowphase/TriangleMeshWalk.h"

#include "physics/narrowphase/ContactMergeTable.h"
#include "physics/narrowphase/MPRIntersector.h"
#include "physics/narrowphase/TriangleBoxTest.h"
#include "physics/narrowphase/TriangleSphereTest.h"

#include <cstdint>

namespace Vo
{

namespace
{

const Hx::Vec3 UnflaggedEdgeColour(0.5f, 0.0f, 1.0f);

void DrawEdges(Hx::IDebugDraw* draw, const CollisionTriangle& t)
{
    if (!draw)
        return;
    // Pairs each edge with its own flag bit, so edges with a clear flag show up in a different
    // colour.
    const struct
    {
        int from;
        int to;
        uint32_t flag;
    } edges[3] = {{1, 2, Hx::PhysicsMesh::EdgeFlag12},
                  {2, 0, Hx::PhysicsMesh::EdgeFlag20},
                  {0, 1, Hx::PhysicsMesh::EdgeFlag01}};
    for (const auto& edge : edges)
    {
        draw->VSetLineColor(t.edgeFlags & edge.flag ? Hx::Vec3(1.3f, 0.3f, 1.3f) : UnflaggedEdgeColour);
        draw->VDrawLine(t.vertex[edge.from], t.vertex[edge.to]);
    }
}

CollisionTriangle WorldTriangle(const MeshShape& mesh, const Hx::PhysicsMesh::Triangle& triangle)
{
    return CollisionTriangle::FromMesh(triangle, mesh.position, mesh.orientation, mesh.scale);
}

} // namespace

void CollideMeshTriangles(CollisionInfo& record, const MeshShape& mesh, const MPRAbstract& other,
                          ColliderAbstract* otherCollider, const Hx::AABB& otherBox, ContactSink& sink,
                          Hx::IDebugDraw* debugDraw)
{
    if (!mesh.mesh)
        return;
    const Hx::AABB query = mesh.LocalBox(otherBox);
    const auto& candidates = mesh.mesh->QueryBox(query.min, query.max);
    ContactMergeTable table(sink);
    for (const Hx::PhysicsMesh::Triangle* candidate : candidates)
    {
        const CollisionTriangle triangle = WorldTriangle(mesh, *candidate);
        Hx::Vec3 deepest;
        // The other shape's furthest point against the normal. If it is not behind the triangle's
        // plane there can be no contact, and the costlier portal test is skipped.
        other.Support(deepest, -triangle.normal);
        const float behind = triangle.normal.Dot(triangle.vertex[0] - deepest);
        if (behind > 0.0f && MPRIntersect(record, triangle, other))
        {
            // The depth never exceeds how far the other shape reaches behind the plane.
            if (record.depth >= behind)
            {
                // A portal depth of 0.3 with a reach of 0.1 becomes 0.1. The point is shifted
                // along the portal's normal, so this must come before the triangle's normal
                // replaces it.
                record.depth = behind;
                record.pointOnB = deepest + record.normal * behind;
            }
            record.a = mesh.collider;
            record.b = otherCollider;
            record.normal = triangle.normal;
            table.Add(record, triangle.normal.Dot(triangle.vertex[0]));
        }
        DrawEdges(debugDraw, triangle);
    }
    // Kept contacts reach the sink only here; without this call they would be lost with the table.
    table.Flush();
}

void CollideMeshSphere(CollisionInfo& record, const MeshShape& mesh, const SphereShape& sphere,
                       ContactSink& sink, Hx::IDebugDraw* debugDraw)
{
    if (!mesh.mesh)
        return;
    // Rotated and moved into the mesh's frame but still in world scale; the query divides by the
    // scale. A centre at 6 with radius 1 and scale 2 searches from 2.5 to 3.5.
    const Hx::Vec3 centre = mesh.orientation.TransposeMultVec(sphere.position - mesh.position);
    const float radius = sphere.ScaledRadius();
    const auto& candidates =
        mesh.mesh->QueryBox((centre - radius) / mesh.scale, (centre + radius) / mesh.scale);
    for (const Hx::PhysicsMesh::Triangle* candidate : candidates)
    {
        const CollisionTriangle triangle = WorldTriangle(mesh, *candidate);
        if (CollideTriangleSphere(record, sphere, triangle))
        {
            record.a = mesh.collider;
            record.b = sphere.collider;
            sink.AddContact(record);
        }
        else if (debugDraw)
            debugDraw->VSetLineColor(UnflaggedEdgeColour);
        DrawEdges(debugDraw, triangle);
    }
}

void CollideMeshOrientedBox(CollisionInfo& record, const MeshShape& mesh, const OrientedBoxShape& box,
                            ContactSink& sink, Hx::IDebugDraw* debugDraw)
{
    if (!mesh.mesh)
        return;
    const Hx::Mtx33 relative = mesh.orientation.TransposeMult(box.orientation);
    const Hx::Vec3 centre = mesh.orientation.TransposeMultVec(box.position - mesh.position);
    // Absolute rotation entries times the half extents give the box's bounds along the mesh's
    // axes. A unit half-extent cube turned 45 degrees about z reaches about 1.414 in x and y.
    const Hx::Vec3 extent = relative.Abs() * box.halfExtents;
    const auto& candidates =
        mesh.mesh->QueryBox((centre - extent) / mesh.scale, (centre + extent) / mesh.scale);
    for (const Hx::PhysicsMesh::Triangle* candidate : candidates)
    {
        const CollisionTriangle triangle = WorldTriangle(mesh, *candidate);
        if (CollideTriangleOrientedBox(record, triangle, box, debugDraw))
        {
            // The triangle test leaves the collider fields alone, so they are filled before the
            // record is handed on.
            record.a = mesh.collider;
            record.b = box.collider;
            sink.AddContact(record);
        }
        DrawEdges(debugDraw, triangle);
    }
}

} // namespace Vo
