// Level geometry: loading a 50,000-triangle physics mesh file of the newest version (tree and
// welded vertices stored) beside building the tree and welding for the same triangles, the
// work an older file costs; and contacts per second of spheres and turned boxes against that
// mesh beside Bullet's triangle-mesh shape (btBvhTriangleMeshShape) on the same mesh and the
// same bodies, both at the shape level (our mesh walk, Bullet's convex-concave algorithm).
// After the usual table it prints our time over Bullet's per operation.
#include "HeightField.h"
#include "PeerRatioReporter.h"

#include "graphics/resources/ResourceManager_.h"
#include "physics/PhysicsMesh.h"
#include "physics/narrowphase/TriangleMeshWalk.h"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/btBulletCollisionCommon.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int Columns = 125;
constexpr int Rows = 200; // 125 x 200 cells of two triangles: 50,000
constexpr int Bodies = 256;

float Height(float x, float y)
{
    return 1.5f * std::sin(x * 0.21f) * std::cos(y * 0.17f) + 0.4f * std::sin(x * 0.9f + y * 0.7f);
}

Hx::PhysicsMesh& Level()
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

// Bodies scattered over the field, most of them reaching into the surface.
struct Body
{
    Hx::Vec3 position;
    Hx::Mtx33 orientation;
};

std::vector<Body> Scatter()
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> x(1.0f, Columns - 1.0f), y(1.0f, Rows - 1.0f), lift(-0.2f, 0.6f),
        angle(-Hx::Pi, Hx::Pi);
    std::vector<Body> bodies;
    for (int i = 0; i < Bodies; ++i)
    {
        const float px = x(random), py = y(random);
        bodies.push_back({Hx::Vec3(px, py, Height(px, py) + lift(random)),
                          Hx::Mtx33::RotateZ(angle(random)) * Hx::Mtx33::RotateX(angle(random))});
    }
    return bodies;
}

const Hx::Vec3 BoxHalf(0.5f, 0.4f, 0.3f);
constexpr float Radius = 0.5f;

struct Counter : Vo::ContactSink
{
    int64_t contacts = 0;
    void AddContact(const Vo::CollisionInfo&) override { ++contacts; }
};

template <typename Test> void OurContacts(benchmark::State& state, Test test)
{
    Vo::MeshShape mesh;
    mesh.mesh = &Level();
    const std::vector<Body> bodies = Scatter();
    Counter counter;
    Vo::CollisionInfo record;
    for (auto _ : state)
        for (const Body& body : bodies)
            test(record, mesh, body, counter);
    state.counters["contacts/s"] =
        benchmark::Counter(static_cast<double>(counter.contacts), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * Bodies);
}

void Hexmoor_SpheresOnMesh(benchmark::State& state)
{
    OurContacts(state,
                [](Vo::CollisionInfo& record, const Vo::MeshShape& mesh, const Body& body, Counter& sink)
                {
                    Vo::SphereShape sphere;
                    sphere.position = body.position;
                    sphere.radius = Radius;
                    Vo::CollideMeshSphere(record, mesh, sphere, sink);
                });
}

void Hexmoor_BoxesOnMesh(benchmark::State& state)
{
    OurContacts(state,
                [](Vo::CollisionInfo& record, const Vo::MeshShape& mesh, const Body& body, Counter& sink)
                {
                    Vo::OrientedBoxShape box;
                    box.position = body.position;
                    box.orientation = body.orientation;
                    box.halfExtents = BoxHalf;
                    Vo::CollideMeshOrientedBox(record, mesh, box, sink);
                });
}

// Bullet at the same level as our walk: the shape-level pair test of one body against the
// mesh, btConvexConcaveCollisionAlgorithm's processCollision, with the algorithm made once
// per body (as a world keeps it per overlapping pair; ours allocates nothing per test either)
// and its manifold emptied before every test, so that each test finds its contacts from
// scratch as ours does. The world is only the dispatcher that made the algorithms.
struct BulletScene
{
    BulletScene() : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration)
    {
        for (const Hx::PhysicsMesh::Triangle& t : Level().triangles)
            triangles.addTriangle(btVector3(t.vertex[0].x, t.vertex[0].y, t.vertex[0].z),
                                  btVector3(t.vertex[1].x, t.vertex[1].y, t.vertex[1].z),
                                  btVector3(t.vertex[2].x, t.vertex[2].y, t.vertex[2].z));
        meshShape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
        mesh.setCollisionShape(meshShape.get());
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    btTriangleMesh triangles;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;
    btCollisionObject mesh;
};

// The manifold result a world would use, counting the points it is given.
struct CountingResult : btManifoldResult
{
    using btManifoldResult::btManifoldResult;
    int64_t contacts = 0;
    void addContactPoint(const btVector3& normal, const btVector3& point, btScalar depth) override
    {
        ++contacts;
        btManifoldResult::addContactPoint(normal, point, depth);
    }
};

// One body against the mesh: its object, the two wrappers and the algorithm made for them.
struct BulletPair
{
    BulletPair(BulletScene& scene, btCollisionShape& shape, const Body& body)
        : dispatcher(scene.dispatcher),
          bodyWrap(nullptr, &shape, &object, object.getWorldTransform(), -1, -1),
          meshWrap(nullptr, scene.meshShape.get(), &scene.mesh, scene.mesh.getWorldTransform(), -1, -1)
    {
        const Hx::Mtx33& r = body.orientation;
        btTransform pose;
        pose.setBasis(btMatrix3x3(r.m[0], r.m[1], r.m[2], r.m[3], r.m[4], r.m[5], r.m[6], r.m[7], r.m[8]));
        pose.setOrigin(btVector3(body.position.x, body.position.y, body.position.z));
        object.setCollisionShape(&shape);
        object.setWorldTransform(pose);
        algorithm = dispatcher.findAlgorithm(&bodyWrap, &meshWrap, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        btManifoldArray manifolds;
        algorithm->getAllContactManifolds(manifolds);
        manifold = manifolds.size() > 0 ? manifolds[0] : nullptr;
    }
    ~BulletPair()
    {
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
    }

    btCollisionDispatcher& dispatcher;
    btCollisionObject object;
    btCollisionObjectWrapper bodyWrap;
    btCollisionObjectWrapper meshWrap;
    btCollisionAlgorithm* algorithm = nullptr;
    btPersistentManifold* manifold = nullptr;
};

void BulletContacts(benchmark::State& state, btCollisionShape& shape)
{
    static BulletScene scene;
    std::vector<std::unique_ptr<BulletPair>> pairs;
    for (const Body& body : Scatter())
        pairs.push_back(std::make_unique<BulletPair>(scene, shape, body));
    int64_t contacts = 0;
    for (auto _ : state)
        for (auto& pair : pairs)
        {
            if (pair->manifold)
                pair->manifold->clearManifold();
            CountingResult result(&pair->bodyWrap, &pair->meshWrap);
            pair->algorithm->processCollision(&pair->bodyWrap, &pair->meshWrap, scene.world.getDispatchInfo(),
                                              &result);
            contacts += result.contacts;
        }
    state.counters["contacts/s"] =
        benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * Bodies);
}

void Bullet_SpheresOnMesh(benchmark::State& state)
{
    btSphereShape sphere(Radius);
    BulletContacts(state, sphere);
}

void Bullet_BoxesOnMesh(benchmark::State& state)
{
    btBoxShape box(btVector3(BoxHalf.x, BoxHalf.y, BoxHalf.z));
    box.setMargin(0.0f);
    BulletContacts(state, box);
}

// A data tree of its own holding the newest-version file of the field.
struct MeshFileFolder
{
    MeshFileFolder()
    {
        previous = std::filesystem::current_path();
        root = std::filesystem::temp_directory_path() / ("tarvic-bench-pmesh-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "CollisionMesh");
        std::filesystem::current_path(root);
        Hx::ResourceManager_ resources;
        Hx::PhysicsMesh mesh = Level();
        mesh.name = "field.pmsh";
        if (!resources.SavePhysicsMeshFile(mesh))
            std::fprintf(stderr, "could not write the benchmark's mesh file\n");
    }
    ~MeshFileFolder()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }

    std::filesystem::path previous;
    std::filesystem::path root;
};

void LoadNewestFile(benchmark::State& state)
{
    MeshFileFolder folder;
    for (auto _ : state)
    {
        Hx::ResourceManager_ resources;
        const Hx::PhysicsMesh* mesh = resources.GetPhysicsMesh("field.pmsh");
        if (mesh->triangles.size() != Level().triangles.size())
            state.SkipWithError("the file did not load");
        benchmark::DoNotOptimize(mesh);
    }
}

void BuildTreeForOlderFile(benchmark::State& state)
{
    const std::vector<Hx::PhysicsMesh::Triangle> triangles = HeightField(Columns, Rows, Height);
    for (auto _ : state)
    {
        Hx::PhysicsMesh mesh;
        mesh.triangles = triangles;
        mesh.BuildTriangleTree();
        mesh.WeldVertices();
        benchmark::DoNotOptimize(mesh.nodes.data());
    }
}

BENCHMARK(Hexmoor_SpheresOnMesh);
BENCHMARK(Bullet_SpheresOnMesh);
BENCHMARK(Hexmoor_BoxesOnMesh);
BENCHMARK(Bullet_BoxesOnMesh);
BENCHMARK(LoadNewestFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildTreeForOlderFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWithPeerRatios(argc, argv);
}
