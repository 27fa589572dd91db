#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "physics/colliders/ColliderAbstract.h"
#include "physics/shapes/MeshShape.h"

#include <string>

namespace Vo
{

// The shape of a physics mesh, mostly static level geometry. It is not convex, so it never
// enters the portal test whole: against each other kind it walks the triangles near the
// other collider and hands every contact to the physics system itself.
class ColliderTriMesh : public ColliderAbstract
{
public:
    static constexpr int ComponentId = Hx::CID_ColliderTriMesh;

    // The physics library sits below the resource manager, so the game names where meshes
    // come from; without a source every mesh collider is empty.
    using MeshSource = Hx::PhysicsMesh* (*)(const char* name);
    static void SetMeshSource(MeshSource source) { meshSource = source; }
    // The named mesh from the source; null without one.
    static Hx::PhysicsMesh* FetchMesh(const std::string& name)
    {
        return meshSource ? meshSource(name.c_str()) : nullptr;
    }

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;

    bool CollideWithOrientedBox(CollisionInfo& out, ColliderOrientedBox* box) override;
    bool CollideWithAlignedBox(CollisionInfo& out, ColliderAlignedBox* box) override;
    bool CollideWithSphere(CollisionInfo& out, ColliderSphere* sphere) override;
    bool CollideWithTriMesh(CollisionInfo& out, ColliderTriMesh* mesh) override;
    bool CollideWithGroundPlane(CollisionInfo& out, ColliderGroundPlane* plane) override;
    bool CollideWithPill(CollisionInfo& out, ColliderPill* pill) override;
    bool CollideWithCone(CollisionInfo& out, ColliderCone* cone) override;
    bool CollideWithCylinder(CollisionInfo& out, ColliderCylinder* cylinder) override;
    bool CollideWithEllipsoid(CollisionInfo& out, ColliderEllipsoid* ellipsoid) override;
    bool CollideWithConvexMesh(CollisionInfo& out, ColliderConvexMesh* mesh) override;
    bool Collide(CollisionInfo& out, ColliderAbstract* other) override;
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) override;
    void UpdateBounds() override;
    void ComputeInverseInertia() override;
    Hx::Vec3& Support(Hx::Vec3& out, const Hx::Vec3& direction) const override;

    // The walks: every contact has a = this mesh, b = the other, the normal toward the other.
    void CollideTriangles(CollisionInfo& record, ColliderAbstract* other);
    void CollideSphere(ColliderSphere* sphere, CollisionInfo& record);
    void CollideOrientedBox(CollisionInfo& record, ColliderOrientedBox* box);

    MeshShape Shape() const
    {
        return MeshShape{const_cast<ColliderTriMesh*>(this), worldPosition, worldOrientation, GetScale(),
                         mesh};
    }
    const std::string& GetFileName() const { return fileName; }
    void SetFileName(const std::string& name) { fileName = name; }
    Hx::PhysicsMesh* GetMesh() const { return mesh; }
    void SetMesh(Hx::PhysicsMesh* value) { mesh = value; }

private:
    static MeshSource meshSource;

    Hx::PhysicsMesh* mesh = nullptr;
    std::string fileName;
};

} // namespace Vo
