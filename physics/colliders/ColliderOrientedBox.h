#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "physics/colliders/ColliderAbstract.h"
#include "physics/shapes/OrientedBoxShape.h"
#include "scripting/bindings/IScriptOrientedBox.h"

namespace Vo
{

// A box that turns and scales with its object: its half extents times the object's own
// scale, recomputed whenever the pose is. Scripts reach its sizes through the script face.
class ColliderOrientedBox : public ColliderAbstract, public Hx::IScriptOrientedBox
{
public:
    static constexpr int ComponentId = Hx::CID_ColliderOrientedBox;

    // The checked cast of the scripts: null for a collider of another kind.
    static ColliderOrientedBox* FromCollider(ColliderAbstract* collider);

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    // Writes into the level layer only the material and size that differ from the blueprint.
    void VSaveToLevelLayer(Hx::HexialValue* objectComponent, Hx::HexialValue* blueprintComponent) override;
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;

    bool CollideWithGroundPlane(CollisionInfo& out, ColliderGroundPlane* plane) override;
    bool CollideWithOrientedBox(CollisionInfo& out, ColliderOrientedBox* box) override;
    bool CollideWithAlignedBox(CollisionInfo& out, ColliderAlignedBox* box) override;
    bool CollideWithSphere(CollisionInfo& out, ColliderSphere* sphere) override;
    bool CollideWithTriMesh(CollisionInfo& out, ColliderTriMesh* mesh) override;
    bool Collide(CollisionInfo& out, ColliderAbstract* other) override;
    bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) override;
    void UpdateBounds() override;
    void DebugDraw() override;
    // Also rescales the half extents: the initialisation's pose update gives them their
    // first scaled value.
    void UpdateTransform() override;
    void ComputeInverseInertia() override;
    Hx::Vec3& Support(Hx::Vec3& out, const Hx::Vec3& direction) const override;

    OrientedBoxShape Shape() const
    {
        return OrientedBoxShape{const_cast<ColliderOrientedBox*>(this), worldPosition, worldOrientation,
                                scaledHalfExtents};
    }
    // The scripts' "Size": the scaled half extents.
    const Hx::Vec3& Size() const { return scaledHalfExtents; }
    // The scripts' "SizeX", "SizeY", "SizeZ": one unscaled half extent; the scaled ones
    // follow at the next UpdateTransform.
    void SizeX(float value) { halfExtents.x = value; }
    void SizeY(float value) { halfExtents.y = value; }
    void SizeZ(float value) { halfExtents.z = value; }
    Hx::Vec3& GetSize() override { return halfExtents; }
    Hx::Vec3& GetScaledSize() override { return scaledHalfExtents; }
    const Hx::Vec3& GetHalfExtents() const { return halfExtents; }
    void SetHalfExtents(const Hx::Vec3& value) { halfExtents = value; }

private:
    void Rescale() { scaledHalfExtents = halfExtents * GetScale(); }

    Hx::Vec3 halfExtents = Hx::Vec3(1.0f);
    Hx::Vec3 scaledHalfExtents = Hx::Vec3(1.0f);
};

} // namespace Vo
