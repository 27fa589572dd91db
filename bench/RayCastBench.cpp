// Ray casts through a level: a 50,000-triangle terrain mesh and 2,000 primitives above it
// (spheres, boxes, pills, cylinders, cones and 8-corner hulls, static), our physics system's
// nearest-hit cast beside Bullet's rayTest with a closest-hit callback on the same scene and
// the same rays. Both trees are built top-down before the clock starts. Before timing, each
// ray's answer from both sides (hit or not, distance, normal) is set beside an exact
// intersection in double precision written here, independent of both, and every difference is
// printed; the program fails, timing nothing, when ours differs from the exact answer. After
// the usual table it prints our time over Bullet's.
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
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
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

    // Each object's user index is its place in the scene: 0 the terrain, 1 + i the i-th primitive.
    void Add(btCollisionShape* shape, const Hx::Vec3& position, const Hx::Mtx33& r)
    {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        btTransform pose;
        pose.setBasis(btMatrix3x3(r.m[0], r.m[1], r.m[2], r.m[3], r.m[4], r.m[5], r.m[6], r.m[7], r.m[8]));
        pose.setOrigin(ToBullet(position));
        object->setWorldTransform(pose);
        object->setUserIndex(static_cast<int>(objects.size()));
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

OurScene& Ours()
{
    static OurScene scene;
    return scene;
}

BulletScene& Bullets()
{
    static BulletScene scene;
    return scene;
}

// One ray on each side, as timed and as checked.
bool OurCast(OurScene& scene, const Ray& ray, Vo::RayCastHit& hit)
{
    return scene.systems.physics.RayCast(ray.origin, ray.delta, nullptr, hit);
}

btCollisionWorld::ClosestRayResultCallback BulletCast(BulletScene& scene, const Ray& ray)
{
    const btVector3 from = ToBullet(ray.origin), to = ToBullet(ray.origin + ray.delta);
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    scene.world.rayTest(from, to, callback);
    return callback;
}

void Hexmoor_RayCast(benchmark::State& state)
{
    OurScene& scene = Ours();
    const std::vector<Ray> rays = Shoot();
    int64_t hits = 0;
    for (auto _ : state)
        for (const Ray& ray : rays)
        {
            Vo::RayCastHit hit;
            hits += OurCast(scene, ray, hit);
        }
    state.SetItemsProcessed(state.iterations() * Rays);
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * Rays);
}

void Bullet_RayCast(benchmark::State& state)
{
    BulletScene& scene = Bullets();
    const std::vector<Ray> rays = Shoot();
    int64_t hits = 0;
    for (auto _ : state)
        for (const Ray& ray : rays)
            hits += BulletCast(scene, ray).hasHit();
    state.SetItemsProcessed(state.iterations() * Rays);
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * Rays);
}

BENCHMARK(Hexmoor_RayCast)->Unit(benchmark::kMicrosecond);
BENCHMARK(Bullet_RayCast)->Unit(benchmark::kMicrosecond);

// The exact reference: each ray against each primitive's solid and each terrain triangle in
// double precision, from the same float inputs both sides get, by closed forms (a quadratic
// for the round surfaces, slabs for the flat ones), taking the nearest entry.
struct Exact3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

Exact3 operator+(const Exact3& a, const Exact3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Exact3 operator-(const Exact3& a, const Exact3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Exact3 operator*(const Exact3& a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}

double Dot(const Exact3& a, const Exact3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Exact3 Cross(const Exact3& a, const Exact3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Length(const Exact3& a)
{
    return std::sqrt(Dot(a, a));
}

Exact3 Unit(const Exact3& a)
{
    return a * (1.0 / Length(a));
}

Exact3 ToExact(const Hx::Vec3& v)
{
    return {v.x, v.y, v.z};
}

constexpr double Never = std::numeric_limits<double>::infinity();

// Where a segment o + t d, t in [0, 1], is inside a convex solid: [enter, exit], and the
// outward normal where it enters.
struct Span
{
    double enter = -Never;
    double exit = Never;
    Exact3 normal;

    bool Entered() const { return enter <= exit && enter >= 0.0 && enter <= 1.0; }
};

// The roots t0 <= t1 of a t^2 + 2 b t + c, computed without cancellation; false when there are none.
bool Roots(double a, double b, double c, double& t0, double& t1)
{
    const double discriminant = b * b - a * c;
    if (discriminant < 0.0 || a == 0.0)
        return false;
    const double q = -(b + std::copysign(std::sqrt(discriminant), b));
    t0 = q / a;
    t1 = q != 0.0 ? c / q : t0;
    if (t0 > t1)
        std::swap(t0, t1);
    return true;
}

// Narrows the span to |(o + t d) . axis| <= h, axis one of the local axes.
void Slab(Span& span, const Exact3& o, const Exact3& d, const Exact3& axis, double h)
{
    const double from = Dot(o, axis), along = Dot(d, axis);
    if (along == 0.0)
    {
        if (std::abs(from) > h)
            span.exit = -Never;
        return;
    }
    double t0 = (-h - from) / along, t1 = (h - from) / along;
    Exact3 face = axis * -1.0;
    if (t0 > t1)
    {
        std::swap(t0, t1);
        face = axis;
    }
    if (t0 > span.enter)
    {
        span.enter = t0;
        span.normal = face;
    }
    span.exit = std::min(span.exit, t1);
}

// Narrows the span to the infinite cylinder x^2 + y^2 <= r^2.
void Round(Span& span, const Exact3& o, const Exact3& d, double r)
{
    double t0 = 0.0, t1 = 0.0;
    const double a = d.x * d.x + d.y * d.y, c = o.x * o.x + o.y * o.y - r * r;
    if (a == 0.0)
    {
        if (c > 0.0)
            span.exit = -Never;
        return;
    }
    if (!Roots(a, o.x * d.x + o.y * d.y, c, t0, t1))
    {
        span.exit = -Never;
        return;
    }
    if (t0 > span.enter)
    {
        span.enter = t0;
        span.normal = Unit({o.x + t0 * d.x, o.y + t0 * d.y, 0.0});
    }
    span.exit = std::min(span.exit, t1);
}

const Exact3 AxisX{1.0, 0.0, 0.0}, AxisY{0.0, 1.0, 0.0}, AxisZ{0.0, 0.0, 1.0};

Span ExactBox(const Exact3& o, const Exact3& d, const Exact3& half)
{
    Span span;
    Slab(span, o, d, AxisX, half.x);
    Slab(span, o, d, AxisY, half.y);
    Slab(span, o, d, AxisZ, half.z);
    return span;
}

Span ExactSphere(const Exact3& o, const Exact3& d, double r)
{
    Span span;
    double t0 = 0.0, t1 = 0.0;
    if (!Roots(Dot(d, d), Dot(o, d), Dot(o, o) - r * r, t0, t1))
    {
        span.exit = -Never;
        return span;
    }
    span.enter = t0;
    span.exit = t1;
    span.normal = Unit(o + d * t0);
    return span;
}

Span ExactCylinder(const Exact3& o, const Exact3& d, double r, double halfHeight)
{
    Span span;
    Slab(span, o, d, AxisZ, halfHeight);
    Round(span, o, d, r);
    return span;
}

// The union of a cylinder and the spheres on its ends: it is entered where the first of them is.
Span ExactPill(const Exact3& o, const Exact3& d, double r, double halfHeight)
{
    Span first = ExactCylinder(o, d, r, halfHeight);
    for (const double end : {-halfHeight, halfHeight})
    {
        const Span cap = ExactSphere(o - AxisZ * end, d, r);
        if (cap.Entered() && (!first.Entered() || cap.enter < first.enter))
            first = cap;
    }
    return first;
}

// The apex at z = h, the base of radius r at z = -h: inside where the height w = h - z is at
// least 0, x^2 + y^2 <= (k w)^2 with k = r / 2h, and z >= -h.
Span ExactCone(const Exact3& o, const Exact3& d, double r, double h)
{
    Span span;
    Slab(span, o, d, AxisZ, h);
    const double k2 = (r / (2.0 * h)) * (r / (2.0 * h)), w0 = h - o.z;
    // The height w is at least 0 below the apex: up to where a rising ray passes the apex's
    // level, from where a falling one does.
    double low = -Never, high = Never;
    if (d.z > 0.0)
        high = w0 / d.z;
    else if (d.z < 0.0)
        low = w0 / d.z;
    else if (w0 < 0.0)
        high = -Never;
    // x^2 + y^2 - k^2 w^2 <= 0 holds in both nappes of the double cone: between the roots when
    // the ray is shallower than the side, else before the first root rising (the lower nappe
    // comes first) or after the second falling.
    const double a = d.x * d.x + d.y * d.y - k2 * d.z * d.z, b = o.x * d.x + o.y * d.y + k2 * w0 * d.z,
                 c = o.x * o.x + o.y * o.y - k2 * w0 * w0;
    double t0 = 0.0, t1 = 0.0;
    if (!Roots(a, b, c, t0, t1))
        high = -Never;
    else if (a > 0.0)
    {
        low = std::max(low, t0);
        high = std::min(high, t1);
    }
    else if (d.z > 0.0)
        high = std::min(high, t0);
    else
        low = std::max(low, t1);
    if (low > span.enter)
    {
        span.enter = low;
        const Exact3 p = o + d * low;
        span.normal = Unit({p.x, p.y, k2 * (h - p.z)});
    }
    span.exit = std::min(span.exit, high);
    return span;
}

// How far a point lies outside a primitive's solid (0 inside), in its local frame.
double Outside(Kind kind, const Exact3& p)
{
    auto box = [&p](const Exact3& half)
    {
        const Exact3 out{std::max(std::abs(p.x) - half.x, 0.0), std::max(std::abs(p.y) - half.y, 0.0),
                         std::max(std::abs(p.z) - half.z, 0.0)};
        return Length(out);
    };
    const double radial = std::hypot(p.x, p.y);
    switch (kind)
    {
    case Sphere:
        return std::max(Length(p) - 0.5, 0.0);
    case Box:
        return box({0.5, 0.4, 0.3});
    case Pill:
        return std::max(std::hypot(radial, std::max(std::abs(p.z) - 0.5, 0.0)) - 0.3, 0.0);
    case Cylinder:
        return std::hypot(std::max(radial - 0.4, 0.0), std::max(std::abs(p.z) - 0.5, 0.0));
    case Cone:
    {
        // In the (radial, z) half-plane the cone is the triangle (0, 0.5), (0.4, -0.5), (0, -0.5).
        if (p.z >= -0.5 && p.z <= 0.5 && radial <= 0.4 * (0.5 - p.z))
            return 0.0;
        auto toEdge = [radial, &p](double ax, double az, double bx, double bz)
        {
            const double ex = bx - ax, ez = bz - az;
            const double s =
                std::clamp(((radial - ax) * ex + (p.z - az) * ez) / (ex * ex + ez * ez), 0.0, 1.0);
            return std::hypot(radial - ax - s * ex, p.z - az - s * ez);
        };
        return std::min(toEdge(0.0, 0.5, 0.4, -0.5), toEdge(0.0, -0.5, 0.4, -0.5));
    }
    default:
        return box({0.6, 0.4, 0.3});
    }
}

// One side's answer for one ray: the distance along it in units and the unit normal where it
// stops, and what it hit (0 the terrain, 1 + i the i-th primitive, -1 untold).
struct Answer
{
    bool hit = false;
    double distance = 0.0;
    Exact3 normal;
    int object = -1;
};

// A primitive's pose in double: world = rotation * local + position, and the inverse rotation.
struct ExactPose
{
    explicit ExactPose(const Primitive& p) : kind(p.kind), position(ToExact(p.position))
    {
        double r[9];
        for (int i = 0; i < 9; ++i)
            r[i] = p.orientation.m[i];
        // The inverse by cofactors, so that a rotation the floats left not quite orthonormal
        // is undone exactly.
        const double c[9] = {r[4] * r[8] - r[5] * r[7], r[2] * r[7] - r[1] * r[8], r[1] * r[5] - r[2] * r[4],
                             r[5] * r[6] - r[3] * r[8], r[0] * r[8] - r[2] * r[6], r[2] * r[3] - r[0] * r[5],
                             r[3] * r[7] - r[4] * r[6], r[1] * r[6] - r[0] * r[7], r[0] * r[4] - r[1] * r[3]};
        const double determinant = r[0] * c[0] + r[1] * c[3] + r[2] * c[6];
        for (int i = 0; i < 9; ++i)
            inverse[i] = c[i] / determinant;
    }

    static Exact3 Apply(const double (&m)[9], const Exact3& v)
    {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                m[6] * v.x + m[7] * v.y + m[8] * v.z};
    }
    Exact3 ToLocal(const Exact3& world) const { return Apply(inverse, world - position); }
    // A normal goes to the world by the inverse's transpose.
    Exact3 NormalToWorld(const Exact3& n) const
    {
        return Unit({inverse[0] * n.x + inverse[3] * n.y + inverse[6] * n.z,
                     inverse[1] * n.x + inverse[4] * n.y + inverse[7] * n.z,
                     inverse[2] * n.x + inverse[5] * n.y + inverse[8] * n.z});
    }

    Span Cast(const Exact3& origin, const Exact3& delta) const
    {
        const Exact3 o = ToLocal(origin), d = Apply(inverse, delta);
        switch (kind)
        {
        case Sphere:
            return ExactSphere(o, d, 0.5);
        case Box:
            return ExactBox(o, d, {0.5, 0.4, 0.3});
        case Pill:
            return ExactPill(o, d, 0.3, 0.5);
        case Cylinder:
            return ExactCylinder(o, d, 0.4, 0.5);
        case Cone:
            return ExactCone(o, d, 0.4, 0.5);
        default:
            return ExactBox(o, d, {0.6, 0.4, 0.3});
        }
    }

    Kind kind;
    Exact3 position;
    double inverse[9];
};

// The terrain's triangle of the ray's segment nearest its origin: only the cells under the
// segment's box can hold it (cell (i, j) spans [i, i + 1] x [j, j + 1], its two triangles at
// 2 (j Columns + i) in the field's order).
bool ExactTerrain(const std::vector<Hx::PhysicsMesh::Triangle>& field, const Exact3& o, const Exact3& d,
                  double& t, Exact3& normal)
{
    auto cells = [](double a, double b, int count, int& first, int& last)
    {
        first = std::max(static_cast<int>(std::floor(std::min(a, b))), 0);
        last = std::min(static_cast<int>(std::floor(std::max(a, b))), count - 1);
    };
    int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    cells(o.x, o.x + d.x, Columns, i0, i1);
    cells(o.y, o.y + d.y, Rows, j0, j1);
    bool hit = false;
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            for (int k = 0; k < 2; ++k)
            {
                const Hx::PhysicsMesh::Triangle& tri = field[static_cast<size_t>(2 * (j * Columns + i) + k)];
                const Exact3 a = ToExact(tri.vertex[0]), e1 = ToExact(tri.vertex[1]) - a,
                             e2 = ToExact(tri.vertex[2]) - a;
                const Exact3 p = Cross(d, e2), s = o - a, q = Cross(s, e1);
                const double det = Dot(e1, p);
                if (det == 0.0)
                    continue;
                const double u = Dot(s, p) / det, v = Dot(d, q) / det, at = Dot(e2, q) / det;
                if (u < 0.0 || v < 0.0 || u + v > 1.0 || at < 0.0 || at > 1.0 || (hit && at >= t))
                    continue;
                hit = true;
                t = at;
                normal = Unit(Cross(e1, e2));
            }
    return hit;
}

Answer ExactCast(const Ray& ray, const std::vector<ExactPose>& poses,
                 const std::vector<Hx::PhysicsMesh::Triangle>& field)
{
    const Exact3 o = ToExact(ray.origin), d = ToExact(ray.delta);
    Answer nearest;
    double t = 0.0;
    Exact3 normal;
    if (ExactTerrain(field, o, d, t, normal))
        nearest = {true, t, normal, 0};
    for (size_t i = 0; i < poses.size(); ++i)
    {
        const Span span = poses[i].Cast(o, d);
        if (span.Entered() && (!nearest.hit || span.enter < nearest.distance))
            nearest = {true, span.enter, poses[i].NormalToWorld(span.normal), static_cast<int>(i) + 1};
    }
    nearest.distance *= Length(d);
    return nearest;
}

// Within these two answers agree: a thousandth of a unit along the ray (floats of the
// coordinates near 200 carry about 0.00002) and unit normals a thousandth apart (about 0.06
// degrees).
constexpr double DistanceTolerance = 1e-3;
constexpr double NormalTolerance = 1e-3;

// How near the segment o + t d, t in [0, end], comes to a primitive's solid: the distance to a
// convex solid is convex along a line, so a golden-section search finds its least.
double Clearance(const ExactPose& pose, const Exact3& o, const Exact3& d, double end)
{
    const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
    auto at = [&](double t) { return Outside(pose.kind, pose.ToLocal(o + d * t)); };
    double low = 0.0, high = end;
    for (int step = 0; step < 100; ++step)
    {
        const double a = high - golden * (high - low), b = low + golden * (high - low);
        if (at(a) <= at(b))
            high = b;
        else
            low = a;
    }
    return at(0.5 * (low + high));
}

// The least and the most of one kind of difference, and how many rays have it.
struct Tally
{
    void Add(double value)
    {
        ++count;
        least = std::min(least, value);
        most = std::max(most, value);
    }
    void Print(const char* what) const
    {
        if (count > 0)
            std::printf("  %4d %s %.6f to %.6f\n", count, what, least, most);
    }

    int count = 0;
    double least = Never;
    double most = 0.0;
};

// One side's differences from the exact answers, by kind.
struct Differences
{
    void Print(const char* side) const
    {
        std::printf("%s from the exact answer: %d of %d rays differ\n", side, rays, Rays);
        falseHits.Print("hits on a primitive that the ray passes clear of, by");
        misses.Print("misses where the ray enters a solid at distance");
        early.Print("stops short of the surface it names, by");
        late.Print("stops past the nearest surface, by");
        normals.Print("normals off (distance within the tolerance), by");
    }

    int rays = 0;
    Tally falseHits, misses, early, late, normals;
};

// Tallies how an answer differs from the exact one and says it in a few words; false when they agree.
bool Compare(const Answer& answer, const Answer& exact, const Ray& ray, const std::vector<ExactPose>& poses,
             Differences& differences, char (&words)[96])
{
    const double length = Length(ToExact(ray.delta));
    const double normalOff = answer.hit && exact.hit ? Length(answer.normal - exact.normal) : 0.0;
    words[0] = '\0';
    if (answer.hit && answer.object > 0 && answer.object != exact.object &&
        (!exact.hit || answer.distance < exact.distance - DistanceTolerance))
    {
        // Along the ray as far as it really goes: to the exact hit, or its end.
        const double clear = Clearance(poses[static_cast<size_t>(answer.object - 1)], ToExact(ray.origin),
                                       ToExact(ray.delta), exact.hit ? exact.distance / length : 1.0);
        differences.falseHits.Add(clear);
        std::snprintf(words, sizeof words, "hit, the ray %.6f clear of it", clear);
    }
    else if (!answer.hit && exact.hit)
    {
        differences.misses.Add(exact.distance);
        std::snprintf(words, sizeof words, "missed");
    }
    else if (answer.hit && answer.distance < exact.distance - DistanceTolerance)
    {
        differences.early.Add(exact.distance - answer.distance);
        std::snprintf(words, sizeof words, "%.6f short, normal %.4f off", exact.distance - answer.distance,
                      normalOff);
    }
    else if (answer.hit && answer.distance > exact.distance + DistanceTolerance)
    {
        differences.late.Add(answer.distance - exact.distance);
        std::snprintf(words, sizeof words, "%.6f past", answer.distance - exact.distance);
    }
    else if (normalOff > NormalTolerance)
    {
        differences.normals.Add(normalOff);
        std::snprintf(words, sizeof words, "normal %.4f off", normalOff);
    }
    else
        return false;
    ++differences.rays;
    return true;
}

bool Agree(const Answer& a, const Answer& b)
{
    if (a.hit != b.hit)
        return false;
    return !a.hit || (std::abs(a.distance - b.distance) <= DistanceTolerance &&
                      Length(a.normal - b.normal) <= NormalTolerance);
}

const char* const KindNames[KindCount + 1] = {"sphere", "box", "pill", "cylinder", "cone", "hull", "terrain"};

void PrintAnswer(const Answer& answer, const std::vector<Primitive>& primitives)
{
    const char* name = answer.object < 0 ? ""
                       : answer.object == 0
                           ? KindNames[KindCount]
                           : KindNames[primitives[static_cast<size_t>(answer.object - 1)].kind];
    if (answer.hit)
        std::printf(" %10.6f %-8s", answer.distance, name);
    else
        std::printf(" %-19s", "miss");
}

// Casts every ray once on both sides, through the calls that are timed, sets each answer beside
// the exact one and prints the rays where any two differ. True when ours agrees with the exact
// answer on every ray.
bool CheckAnswers()
{
    const std::vector<Ray> rays = Shoot();
    const std::vector<Primitive> primitives = Scatter();
    std::vector<ExactPose> poses;
    for (const Primitive& p : primitives)
        poses.emplace_back(p);
    const std::vector<Hx::PhysicsMesh::Triangle> field = HeightField(Columns, Rows, Height);
    std::printf(
        "Each ray's answer (hit or not, distance along the ray, unit normal) on both sides and by an\n"
        "exact intersection in double precision of the same float inputs; answers agree within %g\n"
        "of distance and %g between unit normals. The rays where any two differ:\n",
        DistanceTolerance, NormalTolerance);
    std::printf("%5s %-19s %-19s %-19s %s\n", "ray", " ours", " Bullet", " exact", "how Bullet's differs");
    Differences ours, bullet;
    int oursBullet = 0;
    double farthest = 0.0, mostTurned = 0.0;
    for (size_t i = 0; i < rays.size(); ++i)
    {
        const Ray& ray = rays[i];
        const double length = Length(ToExact(ray.delta));
        Answer our;
        Vo::RayCastHit hit;
        if (OurCast(Ours(), ray, hit))
            our = {true, hit.t * length, Unit(ToExact(hit.normal)), -1};
        Answer their;
        const btCollisionWorld::ClosestRayResultCallback callback = BulletCast(Bullets(), ray);
        if (callback.hasHit())
        {
            const btVector3& n = callback.m_hitNormalWorld;
            their = {true, callback.m_closestHitFraction * length, Unit({n.x(), n.y(), n.z()}),
                     callback.m_collisionObject->getUserIndex()};
        }
        const Answer exact = ExactCast(ray, poses, field);
        if (our.hit && exact.hit)
        {
            farthest = std::max(farthest, std::abs(our.distance - exact.distance));
            mostTurned = std::max(mostTurned, Length(our.normal - exact.normal));
        }
        char ourWords[96], theirWords[96];
        const bool ourDiffers = Compare(our, exact, ray, poses, ours, ourWords);
        const bool theirDiffers = Compare(their, exact, ray, poses, bullet, theirWords);
        oursBullet += !Agree(our, their);
        if (!ourDiffers && !theirDiffers && Agree(our, their))
            continue;
        std::printf("%5zu", i);
        PrintAnswer(our, primitives);
        PrintAnswer(their, primitives);
        PrintAnswer(exact, primitives);
        std::printf(" %s", theirWords);
        if (ourDiffers)
            std::printf("; OURS: %s", ourWords);
        std::printf("\n");
    }
    std::printf("Ours from Bullet's: %d of %d rays differ\n", oursBullet, Rays);
    ours.Print("Ours");
    std::printf("  ours' largest differences from the exact: %.6f of distance, %.6f between normals\n",
                farthest, mostTurned);
    bullet.Print("Bullet's");
    if (ours.rays != 0)
        std::printf("CHECK FAILED: our ray cast differs from the exact intersection.\n");
    std::printf("\n");
    std::fflush(stdout);
    return ours.rays == 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Both scenes are built here, before either side's clock, and stay for both.
    if (!CheckAnswers())
        return 1;
    return RunWithPeerRatios(argc, argv);
}
