// Ray casts through a level: a 50,000-triangle terrain mesh and 2,000 primitives above it
// (spheres, boxes, pills, cylinders, cones and 8-corner hulls, static), our physics system's
// nearest-hit cast beside Bullet's rayTest with a closest-hit callback on the same scene and
// the same rays. Both trees are built top-down before the clock starts. After the usual table
// it prints our time over Bullet's.
#include "HeightField.h"
#include "PeerRatioReporter.h"
#include "PhysicsSystems.h"

#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "physics/colliders/ColliderCone.h"
#include "physics/colliders/ColliderConvexMesh.h"
#include "physics/colliders/ColliderCylinder.h"
#include "physics/colliders/ColliderOrientedBox.h"
#include "physics/colliders/ColliderPill.h"
#include "physics/colliders/ColliderSphere.h"
#include "physics/colliders/ColliderTriMesh.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/btBulletCollisionCommon.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{

constexpr int Columns = 125;
constexpr int Rows = 200; // 125 x 200 cells of two triangles: 50,000
constexpr int Primitives = 2000;
constexpr int Rays = 1024;

float Height(float x, float y)
{
    return 1.5f * std::sin(x * 0.21f) * std::cos(y * 0.17f) + 0.4f * std::sin(x * 0.9f + y * 0.7f);
}

Hx::PhysicsMesh& Terrain()
{
    static Hx::PhysicsMesh mesh;
    if (mesh.triangles.empty())
    {
        mesh.triangles = HeightField(Columns, Rows, Height);
        mesh.BuildTriangleTree();
        mesh.WeldVertices();
        mesh.ReserveQueryResult();
    }
    return mesh;
}

Hx::PhysicsMesh& Hull()
{
    static Hx::PhysicsMesh mesh;
    if (mesh.vertices.empty())
    {
        auto corner = [](int k)
        { return Hx::Vec3(k & 1 ? 0.6f : -0.6f, k & 2 ? 0.4f : -0.4f, k & 4 ? 0.3f : -0.3f); };
        const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& q : quads)
        {
            mesh.triangles.push_back(BenchTriangle(corner(q[0]), corner(q[1]), corner(q[2])));
            mesh.triangles.push_back(BenchTriangle(corner(q[0]), corner(q[2]), corner(q[3])));
        }
        mesh.BuildTriangleTree();
        mesh.WeldVertices();
        mesh.ReserveQueryResult();
    }
    return mesh;
}

Hx::PhysicsMesh* MeshByName(const char* name)
{
    return std::strcmp(name, "terrain") == 0 ? &Terrain() : &Hull();
}

enum Kind
{
    Sphere,
    Box,
    Pill,
    Cylinder,
    Cone,
    HullKind,
    KindCount
};

struct Primitive
{
    Kind kind;
    Hx::Vec3 position;
    Hx::Mtx33 orientation;
};

std::vector<Primitive> Scatter()
{
    std::mt19937 random(9);
    std::uniform_real_distribution<float> x(1.0f, Columns - 1.0f), y(1.0f, Rows - 1.0f), lift(0.5f, 4.0f),
        angle(-Hx::Pi, Hx::Pi);
    std::vector<Primitive> primitives;
    for (int i = 0; i < Primitives; ++i)
    {
        const float px = x(random), py = y(random);
        primitives.push_back({static_cast<Kind>(i % KindCount),
                              Hx::Vec3(px, py, Height(px, py) + lift(random)),
                              Hx::Mtx33::RotateZ(angle(random)) * Hx::Mtx33::RotateX(angle(random))});
    }
    return primitives;
}

struct Ray
{
    Hx::Vec3 origin;
    Hx::Vec3 delta;
};

std::vector<Ray> Shoot()
{
    std::mt19937 random(13);
    std::uniform_real_distribution<float> x(0.0f, Columns), y(0.0f, Rows), reach(-15.0f, 15.0f);
    std::vector<Ray> rays;
    for (int i = 0; i < Rays; ++i)
        rays.push_back(
            {Hx::Vec3(x(random), y(random), 8.0f), Hx::Vec3(reach(random), reach(random), -16.0f)});
    return rays;
}

// The systems that colliders live in, and the scene standing in them.
struct OurScene
{
    OurScene()
    {
        systems.Register<Hx::Transform>("Hx::Transform", Hx::CID_Transform);
        systems.Register<Vo::ColliderSphere>("Vo::ColliderSphere", Hx::CID_ColliderSphere);
        systems.Register<Vo::ColliderOrientedBox>("Vo::ColliderOrientedBox", Hx::CID_ColliderOrientedBox);
        systems.Register<Vo::ColliderPill>("Vo::ColliderPill", Hx::CID_ColliderPill);
        systems.Register<Vo::ColliderCylinder>("Vo::ColliderCylinder", Hx::CID_ColliderCylinder);
        systems.Register<Vo::ColliderCone>("Vo::ColliderCone", Hx::CID_ColliderCone);
        systems.Register<Vo::ColliderConvexMesh>("Vo::ColliderConvexMesh", Hx::CID_ColliderConvexMesh);
        systems.Register<Vo::ColliderTriMesh>("Vo::ColliderTriMesh", Hx::CID_ColliderTriMesh);
        systems.Start();

        Hx::GameObject* ground = systems.factory.CreateGameObject();
        ground->AddComponent<Vo::ColliderTriMesh>()->SetFileName("terrain");
        ground->Initialize(0);
        for (const Primitive& p : Scatter())
        {
            Hx::GameObject* object = systems.factory.CreateGameObject();
            object->GetTransform().SetPos(p.position);
            object->GetTransform().SetOrient(p.orientation);
            switch (p.kind)
            {
            case Sphere:
                object->AddComponent<Vo::ColliderSphere>()->SetRadius(0.5f);
                break;
            case Box:
                object->AddComponent<Vo::ColliderOrientedBox>()->SetHalfExtents(Hx::Vec3(0.5f, 0.4f, 0.3f));
                break;
            case Pill:
            {
                auto* pill = object->AddComponent<Vo::ColliderPill>();
                pill->SetHalfHeight(0.5f);
                pill->SetRadius(0.3f);
                break;
            }
            case Cylinder:
            {
                auto* cylinder = object->AddComponent<Vo::ColliderCylinder>();
                cylinder->SetHalfHeight(0.5f);
                cylinder->SetRadius(0.4f);
                break;
            }
            case Cone:
            {
                auto* cone = object->AddComponent<Vo::ColliderCone>();
                cone->SetHalfHeight(0.5f);
                cone->SetBaseRadius(0.4f);
                break;
            }
            default:
                object->AddComponent<Vo::ColliderConvexMesh>()->SetFileName("hull");
                break;
            }
            object->Initialize(0);
        }
        systems.physics.RebuildStaticColliders();
    }
    PhysicsSystems systems{MeshByName};
};

btVector3 ToBullet(const Hx::Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

struct BulletScene
{
    BulletScene() : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration)
    {
        for (const Hx::PhysicsMesh::Triangle& t : Terrain().triangles)
            triangles.addTriangle(ToBullet(t.vertex[0]), ToBullet(t.vertex[1]), ToBullet(t.vertex[2]));
        terrain = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
        Add(terrain.get(), Hx::Vec3(), Hx::Mtx33::Identity());

        shapes.push_back(std::make_unique<btSphereShape>(0.5f));
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.4f, 0.3f)));
        shapes.push_back(std::make_unique<btCapsuleShapeZ>(0.3f, 1.0f));
        shapes.push_back(std::make_unique<btCylinderShapeZ>(btVector3(0.4f, 0.4f, 0.5f)));
        shapes.push_back(std::make_unique<btConeShapeZ>(0.4f, 1.0f));
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Hx::Vec3& v : Hull().vertices)
            hull->addPoint(ToBullet(v));
        shapes.push_back(std::move(hull));
        for (auto& shape : shapes)
            shape->setMargin(0.0f);
        for (const Primitive& p : Scatter())
            Add(shapes[p.kind].get(), p.position, p.orientation);
        world.updateAabbs();
        // A scene that stands still gets its broadphase trees rebuilt top-down once, as ours
        // builds its static tree; left as inserted one at a time, Bullet's would be slower.
        broadphase.optimize();
    }

    void Add(btCollisionShape* shape, const Hx::Vec3& position, const Hx::Mtx33& r)
    {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        btTransform pose;
        pose.setBasis(btMatrix3x3(r.m[0], r.m[1], r.m[2], r.m[3], r.m[4], r.m[5], r.m[6], r.m[7], r.m[8]));
        pose.setOrigin(ToBullet(position));
        object->setWorldTransform(pose);
        world.addCollisionObject(object.get());
        objects.push_back(std::move(object));
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    btTriangleMesh triangles;
    std::unique_ptr<btBvhTriangleMeshShape> terrain;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

void Hexmoor_RayCast(benchmark::State& state)
{
    static OurScene scene;
    const std::vector<Ray> rays = Shoot();
    int64_t hits = 0;
    for (auto _ : state)
        for (const Ray& ray : rays)
        {
            Vo::RayCastHit hit;
            hits += scene.systems.physics.RayCast(ray.origin, ray.delta, nullptr, hit);
        }
    state.SetItemsProcessed(state.iterations() * Rays);
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * Rays);
}

void Bullet_RayCast(benchmark::State& state)
{
    static BulletScene scene;
    const std::vector<Ray> rays = Shoot();
    int64_t hits = 0;
    for (auto _ : state)
        for (const Ray& ray : rays)
        {
            const btVector3 from = ToBullet(ray.origin), to = ToBullet(ray.origin + ray.delta);
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            scene.world.rayTest(from, to, callback);
            hits += callback.hasHit();
        }
    state.SetItemsProcessed(state.iterations() * Rays);
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * Rays);
}

BENCHMARK(Hexmoor_RayCast)->Unit(benchmark::kMicrosecond);
BENCHMARK(Bullet_RayCast)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWithPeerRatios(argc, argv);
}
