/*
 * Makes a collider from a mesh file, treating its vertices as a convex hull for support, ray and
 * inertia queries. The mesh is fetched when the file name is read or set, and has to be in place
 * before initialization computes the box and inertia from it.
 */
#include "physics/colliders/ColliderConvexMesh.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "physics/BodyRigid.h"
#include "physics/colliders/ColliderTriMesh.h"

#include <set>
#include <string>

namespace Vo
{

void ColliderConvexMesh::VInitialize(int arg)
{
    ColliderAbstract::VInitialize(arg);
    // Said once per mesh: a level may place many colliders on one bad file.
    static std::set<std::string> reported;
    // The shape is checked first, so only names of meshes without vertices enter the set; insert
    // reports whether the name is new.
    if (!HasShape() && reported.insert(fileName).second)
        Debug::Warning(1, __FILE__, __LINE__, "ColliderConvexMesh::VInitialize",
                       "Convex mesh \"%s\" has no vertices: the colliders on it touch nothing",
                       fileName.c_str());
}

void ColliderConvexMesh::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version == 0)
    {
        ColliderAbstract::VSerialize(stream, version);
        stream->Serialize(fileName, "File", "String");
    }
    // Runs for every version, with the file name as it stands.
    mesh = ColliderTriMesh::FetchMesh(fileName);
}

void ColliderConvexMesh::SetFileName(const std::string& name)
{
    fileName = name;
    // The box and the inertia still describe the previous mesh until they are computed again.
    mesh = ColliderTriMesh::FetchMesh(fileName);
}

bool ColliderConvexMesh::Collide(CollisionInfo& out, ColliderAbstract* other)
{
    return other->CollideWithConvexMesh(out, this);
}

bool ColliderConvexMesh::RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta)
{
    return Shape().RayTest(hit, origin, delta);
}

void ColliderConvexMesh::UpdateBounds()
{
    // Without a mesh the box shrinks to a point at the collider's position.
    if (mesh)
        SetBounds(Shape().Bounds());
    else
        SetBounds(Hx::AABB{worldPosition, worldPosition});
}

void ColliderConvexMesh::DebugDraw()
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw || !mesh)
        return;
    draw->VSetLineColor(Hx::Vec3(0.1f, 1.0f, 0.05f));
    const MeshShape shape = Shape();
    for (const Hx::PhysicsMesh::Triangle& t : mesh->triangles)
    {
        Hx::Vec3 w[3];
        // Scale comes first, then rotation, then translation, so the scale acts along the mesh's
        // own axes.
        for (int k = 0; k < 3; ++k)
            w[k] = shape.position + shape.orientation * (shape.scale * t.vertex[k]);
        const Hx::Vec3 centre = (w[0] + w[1] + w[2]) * 0.33333334f;
        // Pulls each corner a tenth of the way to the centroid, so a corner 3 units away is drawn
        // at 2.7 and neighbouring triangles show separate edges.
        for (Hx::Vec3& v : w)
            v = v * 0.9f + centre * 0.1f;
        draw->VDrawLine(w[0], w[1]);
        draw->VDrawLine(w[1], w[2]);
        draw->VDrawLine(w[2], w[0]);
    }
}

void ColliderConvexMesh::ComputeInverseInertia()
{
    // Without a shape the body keeps the inverse inertia it already had.
    if (body && HasShape())
        body->SetLocalInverseInertia(Shape().InverseInertia());
}

Hx::Vec3& ColliderConvexMesh::Support(Hx::Vec3& out, const Hx::Vec3& direction) const
{
    return out = Shape().Support(direction);
}

} // namespace Vo
