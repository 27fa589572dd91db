/*
 * Builds a small headless physics world for tests and fills it with ready-made objects. The
 * helpers build on each other: an object is created at a position, given a body, a collider or
 * both, and initialised last, once its settings are in place. Objects from the lower-level helpers
 * are left uninitialised, so a test can adjust them and must then call Initialize itself. Time
 * advances when a test updates the physics system, directly or in a run of equal frames, and a
 * counting controller shows how many fixed passes that caused. Materials are written as XML text
 * and loaded through a temporary file.
 */
#pragma once
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "hexmoor/objects/Transformer_.h"
#include "physics/BodyRigid.h"
#include "physics/CollisionInfoCollector.h"
#include "physics/ControllerAbstract.h"
#include "physics/PhysicsManager_.h"
#include "physics/colliders/ColliderAlignedBox.h"
#include "physics/colliders/ColliderCone.h"
#include "physics/colliders/ColliderConvexMesh.h"
#include "physics/colliders/ColliderCylinder.h"
#include "physics/colliders/ColliderEllipsoid.h"
#include "physics/colliders/ColliderGroundPlane.h"
#include "physics/colliders/ColliderOrientedBox.h"
#include "physics/colliders/ColliderPill.h"
#include "physics/colliders/ColliderSphere.h"
#include "physics/colliders/ColliderTriMesh.h"
#include "tests/hexmoor/TempFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

// Counts the passes: the physics system steps every active controller once per pass.
class PassCounter : public Vo::ControllerAbstract
{
public:
    // The counter borrows the car controller's id, and PhysicsWorld registers it under that
    // component's name too, so in these worlds it takes the car controller's place.
    static constexpr int ComponentId = Hx::CID_ControllerCar;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VUpdate(float step) override
    {
        ++passes;
        lastStep = step;
    }

    int passes = 0;
    // Stays zero until the first pass, so a test can tell a frame that ran no pass from one that
    // did.
    float lastStep = 0.0f;
};

// The transform and every physics component, under the names the blueprints use.
inline void RegisterPhysicsTypes(Hx::Factory_& factory)
{
    factory.RegisterComponent("Hx::Transform", Hx::CID_Transform, new Hx::ComponentCreator<Hx::Transform>);
    factory.RegisterComponent("Vo::BodyRigid", Hx::CID_BodyRigid, new Hx::ComponentCreator<Vo::BodyRigid>);
    factory.RegisterComponent("Vo::ColliderAlignedBox", Hx::CID_ColliderAlignedBox,
                              new Hx::ComponentCreator<Vo::ColliderAlignedBox>);
    factory.RegisterComponent("Vo::ColliderOrientedBox", Hx::CID_ColliderOrientedBox,
                              new Hx::ComponentCreator<Vo::ColliderOrientedBox>);
    factory.RegisterComponent("Vo::ColliderSphere", Hx::CID_ColliderSphere,
                              new Hx::ComponentCreator<Vo::ColliderSphere>);
    factory.RegisterComponent("Vo::ColliderTriMesh", Hx::CID_ColliderTriMesh,
                              new Hx::ComponentCreator<Vo::ColliderTriMesh>);
    factory.RegisterComponent("Vo::ColliderGroundPlane", Hx::CID_ColliderGroundPlane,
                              new Hx::ComponentCreator<Vo::ColliderGroundPlane>);
    factory.RegisterComponent("Vo::ColliderCylinder", Hx::CID_ColliderCylinder,
                              new Hx::ComponentCreator<Vo::ColliderCylinder>);
    factory.RegisterComponent("Vo::ColliderCone", Hx::CID_ColliderCone,
                              new Hx::ComponentCreator<Vo::ColliderCone>);
    factory.RegisterComponent("Vo::ColliderPill", Hx::CID_ColliderPill,
                              new Hx::ComponentCreator<Vo::ColliderPill>);
    factory.RegisterComponent("Vo::ColliderConvexMesh", Hx::CID_ColliderConvexMesh,
                              new Hx::ComponentCreator<Vo::ColliderConvexMesh>);
    factory.RegisterComponent("Vo::ColliderEllipsoid", Hx::CID_ColliderEllipsoid,
                              new Hx::ComponentCreator<Vo::ColliderEllipsoid>);
    factory.RegisterComponent("Vo::CollisionInfoCollector", Hx::CID_CollisionInfoCollector,
                              new Hx::ComponentCreator<Vo::CollisionInfoCollector>);
}

// A headless world: the systems that objects, bodies and colliders live in, with the physics
// types registered and the shipped collision materials loaded (tests run in content/). The
// factory is declared last, so it deletes its objects while the systems still exist.
struct PhysicsWorld
{
    // All the systems are already constructed when this body runs. The component types are
    // registered before the factory is initialised, and the factory before physics.
    PhysicsWorld()
    {
        RegisterPhysicsTypes(factory);
        factory.RegisterComponent("Vo::ControllerCar", PassCounter::ComponentId,
                                  new Hx::ComponentCreator<PassCounter>);
        factory.VInitialize();
        physics.VInitialize();
    }
    // A destructor's body runs before any member is destroyed, so the factory shuts down while
    // every system is still alive.
    ~PhysicsWorld() { factory.VShutdown(); }

    // An object at the position, not yet initialised.
    Hx::GameObject* Object(const Hx::Vec3& position)
    {
        Hx::GameObject* object = factory.CreateGameObject();
        object->GetTransform().SetPos(position);
        return object;
    }

    Vo::BodyRigid* AddBody(Hx::GameObject* object, float inverseMass = 1.0f, bool kinematic = false)
    {
        // The flag is set before the object is initialised because a body joins the kinematic or
        // dynamic list by the flag it has at that moment; changing it later does not move the body
        // until it joins again.
        Vo::BodyRigid* body = object->AddComponent<Vo::BodyRigid>();
        body->SetInverseMass(inverseMass);
        body->SetKinematic(kinematic);
        body->SetRotationalFactor(1.0f);
        return body;
    }

    template <typename Collider>
    Collider* AddCollider(Hx::GameObject* object, const std::string& material = "")
    {
        // Returned as its concrete type, so the caller can still set the radius or extents before
        // initialising the object.
        Collider* collider = object->AddComponent<Collider>();
        collider->SetMaterialName(material);
        return collider;
    }

    // A dynamic sphere of radius r, initialised.
    Vo::BodyRigid* Ball(const Hx::Vec3& position, float r = 1.0f, const std::string& material = "")
    {
        // The position is the centre: with radius 1 at z = 0.95 the ball reaches down to z =
        // -0.05, so it overlaps a floor at 0 by 0.05.
        Hx::GameObject* object = Object(position);
        Vo::BodyRigid* body = AddBody(object);
        AddCollider<Vo::ColliderSphere>(object, material)->SetRadius(r);
        object->Initialize(0);
        return body;
    }

    // A dynamic oriented box, initialised.
    Vo::BodyRigid* Crate(const Hx::Vec3& position, const Hx::Vec3& half, const std::string& material = "")
    {
        // The extents are halves, so (1, 1, 1) makes a box two units wide on each side.
        Hx::GameObject* object = Object(position);
        Vo::BodyRigid* body = AddBody(object);
        AddCollider<Vo::ColliderOrientedBox>(object, material)->SetHalfExtents(half);
        object->Initialize(0);
        return body;
    }

    // A static aligned box whose top face is z = top, initialised.
    Vo::ColliderAlignedBox* Floor(float top = 0.0f, const std::string& material = "", float half = 100.0f)
    {
        // The box is 2 units thick, so its centre lies 1 below the top: top = 0.5 puts the centre
        // at -0.5 and the box from -1.5 to 0.5. No body is added, which leaves the collider
        // static.
        Hx::GameObject* object = Object(Hx::Vec3(0, 0, top - 1.0f));
        Vo::ColliderAlignedBox* floor = AddCollider<Vo::ColliderAlignedBox>(object, material);
        floor->SetHalfExtents(Hx::Vec3(half, half, 1.0f));
        object->Initialize(0);
        return floor;
    }

    // A controller that counts the passes, initialised.
    PassCounter* Counter()
    {
        // Only passes run after this call are counted. The object belongs to the factory, so the
        // pointer must not be used once the world is gone.
        Hx::GameObject* object = factory.CreateGameObject();
        PassCounter* counter = object->AddComponent<PassCounter>();
        object->Initialize(0);
        return counter;
    }

    // Replaces the materials with those of the given entries (and "Default").
    void LoadMaterials(const std::string& entries)
    {
        // A named local, so the temporary file outlives the load call below.
        const TempFile file("physics_materials.xml",
                            "<CollisionMaterials>" + entries + "</CollisionMaterials>");
        physics.GetMaterials().LoadCollisionMaterials(file.path.c_str());
    }

    // A frame need not hold a whole number of passes: at the default 1/60 s and a step of 0.005 s
    // it covers about 3.33, so frames run three or four and carry the remainder on. Sixty frames
    // make about 200 passes.
    void Frames(int count, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
            physics.VUpdate(dt);
    }

    // Declared first, so it is constructed before the other systems and destroyed after them.
    Debug::GlobalLogger logger;
    Hx::GameStateManager_ states;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Vo::PhysicsManager_ physics;
    Hx::Factory_ factory;
};

// One entry of a materials file.
inline std::string Material(const char* name, float restitution, float friction, const char* layer = "1",
                            const char* collides = "1")
{
    // The texts go in unescaped, so a name must not contain quotes, ampersands or angle brackets.
    // In the layer and collide strings each position is one layer, the leftmost being the first:
    // "1" and "01" share none. std::to_string writes six decimals, so 0.3 becomes 0.300000.
    return std::string("<Material name=\"") + name + "\"><Float name=\"Restitution\" value=\"" +
           std::to_string(restitution) + "\"/><Float name=\"Friction\" value=\"" + std::to_string(friction) +
           "\"/><String name=\"Layer\">" + layer + "</String><String name=\"Collides\">" + collides +
           "</String></Material>";
}

inline bool IsFiniteVec(const Hx::Vec3& v)
{
    // One NaN or infinite component is enough to fail the whole vector.
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
