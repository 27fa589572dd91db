#include "PhysicsWorld.h"

#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/core/ConfigFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{

// The shipped level pieces, built from content-src/meshes by the physics-mesh tool: the
// half-pipe's axis runs along y at x = 0, z = 5 with radius 5 for |y| <= 10; the ramp,
// turned a quarter about z, rises toward -x from z = 0 at x = 4 to z = 2 at x = -4, for
// |y| <= 2.
constexpr float PipeRadius = 5.0f;
constexpr float PipeAxisZ = 5.0f;
constexpr float PipeHalfLength = 10.0f;
// How far a shape may press into a surface before it counts as sunk: resting contacts sit
// a little inside.
constexpr float Tolerance = 0.1f;

Hx::PhysicsMesh* FromResources(const char* name)
{
    return Hx::ResourceManager_::GetInstance()->GetPhysicsMesh(name);
}

struct MeshScene : PhysicsWorld
{
    MeshScene()
    {
        Vo::ColliderTriMesh::SetMeshSource(FromResources);
        Piece("halfpipe.pmsh", Hx::Mtx33::Identity());
        Piece("ramp.pmsh", Hx::Mtx33::RotateZ(Hx::Pi / 2));
        physics.RebuildStaticColliders();
    }
    ~MeshScene() { Vo::ColliderTriMesh::SetMeshSource(nullptr); }

    void Piece(const char* name, const Hx::Mtx33& orientation)
    {
        Hx::GameObject* object = Object(Hx::Vec3());
        object->GetTransform().SetOrient(orientation);
        Vo::ColliderTriMesh* mesh = AddCollider<Vo::ColliderTriMesh>(object);
        mesh->SetFileName(name);
        object->Initialize(0);
        ASSERT_NE(mesh->GetMesh(), nullptr);
        ASSERT_FALSE(mesh->GetMesh()->triangles.empty()) << name;
    }

    Hx::ResourceManager_ resources;
};

// How far a ball of the radius about the point reaches outside the pipe's inner surface
// (positive: sunk into or through the wall), where it is over the pipe.
float OutsidePipe(const Hx::Vec3& p, float radius = 0.0f)
{
    if (std::fabs(p.y) > PipeHalfLength || p.z > PipeAxisZ)
        return 0.0f;
    return std::hypot(p.x, p.z - PipeAxisZ) - PipeRadius + radius;
}

// How far a ball of the radius about the point reaches below the ramp's slope, where it is
// over the slope's middle.
float BelowRamp(const Hx::Vec3& p, float radius = 0.0f)
{
    if (std::fabs(p.y) > 1.8f || std::fabs(p.x) > 3.8f)
        return 0.0f;
    const float surface = (4.0f - p.x) / 4.0f;
    const float below = (surface - p.z) * 4.0f / std::sqrt(17.0f);
    return below < 1.0f ? below + radius : 0.0f; // far below is under the ramp, not in it
}

struct Dropped
{
    Vo::BodyRigid* body;
    bool isBox;
    float radius;
    Hx::Vec3 half;
    float worstSink = 0.0f;
    float fastest = 0.0f;
};

TEST(MeshScene, SpheresAndBoxesRollAndSlideAndNeverSinkThroughASeam)
{
    MeshScene scene;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> angle(0.0f, Hx::Pi);
    std::vector<Dropped> dropped;
    for (int i = 0; i < 12; ++i)
    {
        // Over the ramp, over its edges, and over the pipe's seams on either side.
        const Hx::Vec3 at(-3.5f + 0.7f * static_cast<float>(i % 6), i < 6 ? -0.9f : 0.9f,
                          3.0f + 0.3f * static_cast<float>(i % 4));
        if (i % 2 == 0)
        {
            dropped.push_back({scene.Ball(at, 0.4f), false, 0.4f, Hx::Vec3()});
            continue;
        }
        Hx::GameObject* object = scene.Object(at);
        object->GetTransform().SetOrient(Hx::Mtx33::Rotate(1.0f, 0.5f, 0.3f, angle(random)));
        Vo::BodyRigid* body = scene.AddBody(object);
        const Hx::Vec3 half(0.4f, 0.3f, 0.25f);
        scene.AddCollider<Vo::ColliderOrientedBox>(object)->SetHalfExtents(half);
        object->Initialize(0);
        dropped.push_back({body, true, 0.0f, half});
    }

    for (int frame = 0; frame < 10000; ++frame)
    {
        scene.physics.VUpdate(1.0f / 60.0f);
        for (Dropped& d : dropped)
        {
            const Hx::Vec3& p = d.body->GetPosition();
            ASSERT_TRUE(IsFiniteVec(p)) << "frame " << frame;
            d.fastest = std::max(d.fastest, d.body->GetLinearVelocity().Length());
            if (!d.isBox)
            {
                d.worstSink = std::max({d.worstSink, OutsidePipe(p, d.radius), BelowRamp(p, d.radius)});
                continue;
            }
            const Hx::Mtx33& r = d.body->GetOrientation();
            for (int corner = 0; corner < 8; ++corner)
            {
                const Hx::Vec3 local(corner & 1 ? d.half.x : -d.half.x, corner & 2 ? d.half.y : -d.half.y,
                                     corner & 4 ? d.half.z : -d.half.z);
                const Hx::Vec3 q = p + r * local;
                d.worstSink = std::max({d.worstSink, OutsidePipe(q), BelowRamp(q)});
            }
        }
    }

    for (size_t i = 0; i < dropped.size(); ++i)
    {
        const Dropped& d = dropped[i];
        EXPECT_LT(d.worstSink, Tolerance) << "body " << i;
        EXPECT_GT(d.fastest, 1.0f) << "body " << i; // it rolled or slid, not stuck where it fell
        const Hx::Vec3& p = d.body->GetPosition();
        EXPECT_LT(std::fabs(p.y), PipeHalfLength) << "body " << i;
        EXPECT_LT(p.z, PipeAxisZ) << "body " << i; // still in the pipe
    }
}

TEST(MeshScene, AlignedBoxesRestOnAMeshFloorHoweverManyThereAre)
{
    // With one box the dynamic tree's root is its leaf and the pair comes as (box, mesh);
    // with two the root is internal while the floor is the static tree's only leaf, and the
    // pair comes as (mesh, box). Either way the box must stand on the floor.
    PhysicsWorld world;
    Hx::ResourceManager_ resources;
    Vo::ColliderTriMesh::SetMeshSource(FromResources);
    Hx::GameObject* floorObject = world.Object(Hx::Vec3());
    Vo::ColliderTriMesh* floor = world.AddCollider<Vo::ColliderTriMesh>(floorObject);
    floor->SetFileName("floor.pmsh");
    floorObject->Initialize(0);
    Vo::ColliderTriMesh::SetMeshSource(nullptr);
    ASSERT_FALSE(floor->GetMesh()->triangles.empty());
    world.physics.RebuildStaticColliders();

    std::vector<Vo::BodyRigid*> boxes;
    for (const Hx::Vec3& at : {Hx::Vec3(-2.5f, 1.0f, 1.0f), Hx::Vec3(2.5f, -1.0f, 1.0f)})
    {
        Hx::GameObject* object = world.Object(at);
        boxes.push_back(world.AddBody(object));
        world.AddCollider<Vo::ColliderAlignedBox>(object)->SetHalfExtents(Hx::Vec3(0.5f));
        object->Initialize(0);
    }
    world.Frames(120);
    for (Vo::BodyRigid* box : boxes)
    {
        EXPECT_NEAR(box->GetPosition().z, 0.5f, Tolerance);
        EXPECT_LT(box->GetLinearVelocity().Length(), 0.5f);
    }
}

} // namespace

namespace
{

TEST(MeshScene, TheShippedShapeBlueprintsBuildAndSettleInThePipe)
{
    testing::internal::CaptureStderr();
    MeshScene scene;
    Hx::ConfigFile config("core_config");
    config.SetSection("Factory");
    scene.factory.VReadConfig(config);
    scene.factory.AddBlueprint("Objects/shapes.xml");
    const struct
    {
        const char* name;
        int componentId;
    } shapes[] = {{"Capsule", Hx::CID_ColliderPill},         {"TrafficCone", Hx::CID_ColliderCone},
                  {"Barrel", Hx::CID_ColliderCylinder},      {"Egg", Hx::CID_ColliderEllipsoid},
                  {"HullCrate", Hx::CID_ColliderConvexMesh}, {"Rock", Hx::CID_ColliderConvexMesh}};
    std::vector<Vo::ColliderAbstract*> dropped;
    float x = -3.0f;
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE(shape.name);
        Hx::GameObject* object = scene.factory.CreateObject(shape.name);
        ASSERT_NE(object, nullptr);
        object->GetTransform().SetPos(Hx::Vec3(x, 3.0f, 2.5f));
        x += 1.2f;
        object->Initialize(0);
        auto* collider = Vo::ColliderAbstract::FromComponent(object->GetComponent(shape.componentId));
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->HasShape());
        const Hx::Vec3 size = collider->GetBounds().max - collider->GetBounds().min;
        EXPECT_GT(std::min({size.x, size.y, size.z}), 0.4f);
        dropped.push_back(collider);
    }
    const auto* crate = static_cast<Vo::ColliderConvexMesh*>(dropped[4]);
    EXPECT_EQ(crate->GetMesh()->vertices.size(), 8u);
    EXPECT_NEAR(crate->GetBounds().max.x - crate->GetBounds().min.x, 1.2f, 1e-4f);
    const auto* rock = static_cast<Vo::ColliderConvexMesh*>(dropped[5]);
    EXPECT_EQ(rock->GetMesh()->vertices.size(), 30u);

    // The level pieces are blueprints too.
    for (const char* piece : {"RampPiece", "HalfPipePiece"})
    {
        Hx::GameObject* object = scene.factory.CreateObject(piece);
        ASSERT_NE(object, nullptr);
        object->GetTransform().SetPos(Hx::Vec3(0, 40, 0));
        object->Initialize(0);
        auto* mesh = static_cast<Vo::ColliderTriMesh*>(object->GetComponent(Hx::CID_ColliderTriMesh));
        ASSERT_NE(mesh, nullptr);
        EXPECT_FALSE(mesh->GetMesh()->triangles.empty()) << piece;
    }
    scene.physics.RebuildStaticColliders();

    // Into the pipe: every one comes to rest inside it, none through the wall.
    for (int frame = 0; frame < 1200; ++frame)
    {
        scene.physics.VUpdate(1.0f / 60.0f);
        for (Vo::ColliderAbstract* c : dropped)
            ASSERT_LT(OutsidePipe(c->GetWorldPosition()), -0.1f) << frame;
    }
    for (Vo::ColliderAbstract* c : dropped)
        EXPECT_LT(c->GetBody()->GetLinearVelocity().Length(), 1.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
