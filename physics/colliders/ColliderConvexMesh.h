#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "physics/colliders/ColliderAbstract.h"
#include "physics/shapes/MeshShape.h"

#include <string>

namespace Vo
{

// The convex hull of a physics mesh's welded vertices, meeting other shapes through the
// portal test; its ray test hits the mesh's own triangles. The mesh is fetched while the
// properties stream, so that the initialisation after it finds the box and the inertia.
class ColliderConvexMesh : public ColliderAbstract
{
public:
    static constexpr int ComponentId = Hx::CID_ColliderConvexMesh;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;

    bool Collide(CollisionInfo& out, ColliderAbstract* other) override;
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) override;
    void UpdateBounds() override;
    void DebugDraw() override;
    void ComputeInverseInertia() override;
    bool HasShape() const override { return Shape().HasHull(); }
    Hx::Vec3& Support(Hx::Vec3& out, const Hx::Vec3& direction) const override;

    MeshShape Shape() const
    {
        return MeshShape{const_cast<ColliderConvexMesh*>(this), worldPosition, worldOrientation, GetScale(),
                         mesh};
    }
    const std::string& GetFileName() const { return fileName; }
    // Names the mesh and fetches it, as streaming the "File" property does.
    void SetFileName(const std::string& name);
    Hx::PhysicsMesh* GetMesh() const { return mesh; }

private:
    Hx::PhysicsMesh* mesh = nullptr;
    std::string fileName;
};

} // namespace Vo
