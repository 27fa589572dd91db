#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/Component.h"
#include "physics/AABB.h"
#include "physics/CollisionInfo.h"
#include "physics/CollisionMaterial.h"
#include "physics/RayCastHit.h"
#include "physics/narrowphase/MPRAbstract.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Hx
{
class GameObject;
class IDebugDraw;
} // namespace Hx

namespace Vo
{

class BodyRigid;
class CollisionInfoCollector;
class ColliderAlignedBox;
class ColliderCone;
class ColliderConvexMesh;
class ColliderCylinder;
class ColliderEllipsoid;
class ColliderGroundPlane;
class ColliderOrientedBox;
class ColliderPill;
class ColliderSphere;
class ColliderTriMesh;

// The base of the collider components: a collision shape on an object. With a body on the
// same object it moves with the body; without one it is static and takes its pose from the
// object's transform. The pose, the world box and the material are cached, so that the pair
// tests read them without lookups.
//
// A pair is tested by double dispatch: Collide(record, other) calls, on the other collider,
// the CollideWith operation named after its own kind, so the test that runs is chosen by the
// two kinds together. The base operations run the portal test on the two support mappings.
// The trees present a pair in either order, so both orders of two kinds reach one test: the
// base meets a plane by the plane's portal test and a mesh by the mesh's walk.
class ColliderAbstract : public Hx::Component, public MPRAbstract
{
public:
    // The list and tree a collider joined when it activated.
    enum class Membership : uint8_t
    {
        None,
        Static,
        Kinematic,
        Dynamic,
    };

    ColliderAbstract();

    // The checked cast of the scripts: null for a component that is no collider.
    static ColliderAbstract* FromComponent(Hx::Component* component);

    void VSaveToLevelLayer(Hx::HexialValue* objectComponent, Hx::HexialValue* blueprintComponent) override {}
    // "Restitution" and "Friction" edit the shared material: every collider of that
    // material changes.
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    // Finds the body, the collector and the material, and computes pose, box and inertia.
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override;
    void VDeactivate() override;

    // The plane's portal test, as though the plane had called: a = the plane.
    virtual bool CollideWithGroundPlane(CollisionInfo& out, ColliderGroundPlane* plane);
    virtual bool CollideWithOrientedBox(CollisionInfo& out, ColliderOrientedBox* box);
    virtual bool CollideWithAlignedBox(CollisionInfo& out, ColliderAlignedBox* box);
    virtual bool CollideWithSphere(CollisionInfo& out, ColliderSphere* sphere);
    // The mesh walks hand their contacts to the physics system themselves.
    virtual bool CollideWithTriMesh(CollisionInfo& out, ColliderTriMesh* mesh);
    virtual bool CollideWithPill(CollisionInfo& out, ColliderPill* pill);
    virtual bool CollideWithCone(CollisionInfo& out, ColliderCone* cone);
    virtual bool CollideWithCylinder(CollisionInfo& out, ColliderCylinder* cylinder);
    virtual bool CollideWithEllipsoid(CollisionInfo& out, ColliderEllipsoid* ellipsoid);
    virtual bool CollideWithConvexMesh(CollisionInfo& out, ColliderConvexMesh* mesh);
    virtual bool Collide(CollisionInfo& out, ColliderAbstract* other) = 0;
    // Fills t and the normal (and, by kind, the point) of the nearest hit of
    // origin + t * delta.
    virtual bool RayTest(RayCastHit& hit, const Hx::Vec3& origin, const Hx::Vec3& delta) { return false; }
    // The portal test with the given shape first and this collider second; the collider
    // fields of the record are left to the caller.
    virtual bool CollideShape(CollisionInfo& out, const MPRAbstract& shape);
    // The box of the six support points along the axes.
    virtual void UpdateBounds();
    // The world box as a box in the frame (rotation, origin), the frame's scale divided out.
    virtual void GetBoundsInFrame(Hx::Vec3& min, Hx::Vec3& max, const Hx::Mtx33& rotation,
                                  const Hx::Vec3& origin, const Hx::Vec3& scale) const;
    virtual void DebugDraw() {}
    // With a body: the body's pose. Without: the transform's world position and its own
    // orientation, not combined with a parent's.
    virtual void UpdateTransform();
    // The base cannot turn through contacts: a zero inverse inertia.
    virtual void ComputeInverseInertia();
    // False for a collider whose shape is missing (a hull without vertices): it then takes
    // part in no pair.
    virtual bool HasShape() const { return true; }

    Hx::Vec3& GetCenter(Hx::Vec3& out) const override { return out = worldPosition; }

    const std::string& GetMaterialName() const { return materialName; }
    void SetMaterialName(const std::string& name) { materialName = name; }
    CollisionMaterial* GetMaterial() const { return material; }
    // Points the collider at a private copy of its current material, so that code which
    // rewrites the material (the car controller) changes no other collider of that name.
    CollisionMaterial* MakeMaterialOwn();
    bool HasOwnMaterial() const { return material && material == ownMaterial.get(); }
    float GetRestitution() const { return material ? material->Restitution : 0.0f; }
    void SetRestitution(float value);
    float GetFriction() const { return material ? material->Friction : 0.0f; }
    void SetFriction(float value);
    uint16_t GetLayer() const { return material ? material->Layer : 0; }
    uint16_t GetCollides() const { return material ? material->Collides : 0; }
    BodyRigid* GetBody() const { return body; }
    CollisionInfoCollector* GetCollector() const { return collector; }
    const Hx::Vec3& GetWorldPosition() const { return worldPosition; }
    const Hx::Mtx33& GetWorldOrientation() const { return worldOrientation; }
    // The owner transform's own scale; unit without an owner.
    Hx::Vec3 GetScale() const;
    Hx::AABB GetBounds() const { return Hx::AABB{boundsMin, boundsMax}; }
    Membership GetMembership() const { return membership; }

    // The tree's view of its leaves.
    const Hx::Vec3& GetBoundsMin() const { return boundsMin; }
    const Hx::Vec3& GetBoundsMax() const { return boundsMax; }
    uint32_t GetProxyIndex() const { return proxyIndex; }
    void SetProxyIndex(uint32_t index) { proxyIndex = index; }

protected:
    // The portal test with this collider first and the other second: a = this, b = other.
    bool CollideByPortal(CollisionInfo& out, ColliderAbstract* other);
    void SetBounds(const Hx::AABB& box)
    {
        boundsMin = box.min;
        boundsMax = box.max;
    }
    // What the box tests draw into while the physics system's debug drawing is on.
    static Hx::IDebugDraw* PairTestDrawer();

    std::string materialName;
    BodyRigid* body = nullptr;
    CollisionMaterial* material = nullptr;
    CollisionInfoCollector* collector = nullptr;
    Hx::Vec3 boundsMin;
    Hx::Vec3 boundsMax;
    uint32_t proxyIndex = 0;
    Hx::Vec3 worldPosition;
    Hx::Mtx33 worldOrientation;

private:
    friend class PhysicsManager_;

    Membership membership = Membership::None;
    std::unique_ptr<CollisionMaterial> ownMaterial;
};

// The collider that game code means by "the object's collider": the first of an oriented
// box, triangle mesh, convex mesh, sphere, cone, cylinder and pill, in that order. Aligned
// boxes, ground planes and ellipsoids are never returned.
ColliderAbstract* FindObjectCollider(Hx::GameObject* object);

} // namespace Vo
