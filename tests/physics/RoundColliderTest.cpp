/*
 * Tests colliders through pair tests, the triangle mesh walk, stepped simulation and ray casts. A
 * World installs TestMesh as the source of mesh data, and its Make turns a kind name and a pose
 * into an initialised collider. A test makes its World, then its colliders, and rebuilds the
 * static colliders before it casts a ray or runs frames. The contact tests place shapes at a known
 * overlap and compare the reported normal and depth with it. The ray tests compare RayCast first
 * with results worked out by hand, then with BruteForce over a random scene.
 */
#include "MeshFixture.h"
#include "PhysicsWorld.h"

#include "physics/narrowphase/TriangleMeshWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

// The test's own physics meshes, handed to the mesh colliders by name: a floor of two
// triangles at z = 0 (x, y within 5) and the eight corners of a box (half sizes 0.5, 0.5,
// 0.5) as a hull, with its twelve outward triangles.
Hx::PhysicsMesh* TestMesh(const char* name)
{
    // Static storage keeps the meshes alive beyond any one World, and a std::map does not move its
    // elements, so a pointer returned by one call stays good after later ones.
    static std::map<std::string, Hx::PhysicsMesh> meshes;
    // Stands in for a name that has no mesh, so the caller gets a mesh without triangles and not a
    // null pointer.
    static Hx::PhysicsMesh empty;
    // The first call builds both meshes; later calls find the map filled and go straight to the
    // lookup.
    if (meshes.empty())
    {
        Hx::PhysicsMesh& floor = meshes["floor"];
        floor.triangles = {MeshTriangle(Hx::Vec3(-5, -5, 0), Hx::Vec3(5, -5, 0), Hx::Vec3(5, 5, 0), 7),
                           MeshTriangle(Hx::Vec3(-5, -5, 0), Hx::Vec3(5, 5, 0), Hx::Vec3(-5, 5, 0), 7)};
        AddBoxTriangles(meshes["box"], Hx::Vec3(-0.5f), Hx::Vec3(0.5f), 7);
        for (auto& [key, mesh] : meshes)
        {
            mesh.BuildTriangleTree();
            mesh.WeldVertices();
            mesh.ReserveQueryResult();
        }
    }
    // Unlike operator[], find adds no entry for an unknown name, so the map keeps just the two
    // meshes built above.
    const auto found = meshes.find(name);
    return found == meshes.end() ? &empty : &found->second;
}

struct World : PhysicsWorld
{
    // The source is set through a static function, so it does not belong to one world: with two
    // alive together, destroying either would clear it for both. Each test here has one World
    // alive at a time.
    World() { Vo::ColliderTriMesh::SetMeshSource(TestMesh); }
    // A destructor's body runs before its base is destroyed, so the source is already null while
    // PhysicsWorld is torn down.
    ~World() { Vo::ColliderTriMesh::SetMeshSource(nullptr); }

    // A collider of the kind named, static (or with a body), at the pose, initialised. The
    // round ones have half height 0.5 and radius 0.5; the ellipsoid semi-axes 0.5, 0.5, 0.75.
    Vo::ColliderAbstract* Make(const std::string& kind, const Hx::Vec3& at,
                               const Hx::Mtx33& turn = Hx::Mtx33::Identity(), bool withBody = false)
    {
        // The pose comes first, then the body, then the collider and its sizes, so that Initialize
        // at the end finds the object complete.
        Hx::GameObject* object = Object(at);
        object->GetTransform().SetOrient(turn);
        if (withBody)
            AddBody(object);
        // Stays null for a kind that has no branch below, and Make then returns null. The tests
        // use the result unchecked, so a new kind name needs a branch here first.
        Vo::ColliderAbstract* made = nullptr;
        if (kind == "pill")
        {
            // The half height covers the straight part alone. With the radius added, this pill
            // reaches 0.5 + 0.5 = 1.0 from its centre along Z, while the cone and the cylinder
            // reach 0.5.
            auto* c = AddCollider<Vo::ColliderPill>(object);
            c->SetHalfHeight(0.5f);
            c->SetRadius(0.5f);
            made = c;
        }
        else if (kind == "cone")
        {
            auto* c = AddCollider<Vo::ColliderCone>(object);
            c->SetHalfHeight(0.5f);
            c->SetBaseRadius(0.5f);
            made = c;
        }
        else if (kind == "cylinder")
        {
            auto* c = AddCollider<Vo::ColliderCylinder>(object);
            c->SetHalfHeight(0.5f);
            c->SetRadius(0.5f);
            made = c;
        }
        else if (kind == "ellipsoid")
        {
            auto* c = AddCollider<Vo::ColliderEllipsoid>(object);
            c->SetHalfSize(Hx::Vec3(0.5f, 0.5f, 0.75f));
            made = c;
        }
        else if (kind == "hull")
        {
            auto* c = AddCollider<Vo::ColliderConvexMesh>(object);
            c->SetFileName("box");
            made = c;
        }
        else if (kind == "emptyhull")
        {
            auto* c = AddCollider<Vo::ColliderConvexMesh>(object);
            // TestMesh has nothing under this name and answers with the empty mesh, which leaves
            // the hull without vertices.
            c->SetFileName("missing");
            made = c;
        }
        else if (kind == "sphere")
        {
            auto* c = AddCollider<Vo::ColliderSphere>(object);
            c->SetRadius(1.0f);
            made = c;
        }
        else if (kind == "box")
        {
            auto* c = AddCollider<Vo::ColliderOrientedBox>(object);
            c->SetHalfExtents(Hx::Vec3(1.0f));
            made = c;
        }
        else if (kind == "alignedbox")
        {
            auto* c = AddCollider<Vo::ColliderAlignedBox>(object);
            c->SetHalfExtents(Hx::Vec3(0.5f, 1.0f, 0.75f));
            made = c;
        }
        else if (kind == "plane")
            made = AddCollider<Vo::ColliderGroundPlane>(object);
        else if (kind == "mesh")
        {
            auto* c = AddCollider<Vo::ColliderTriMesh>(object);
            c->SetFileName("floor");
            made = c;
        }
        object->Initialize(0);
        return made;
    }
};

TEST(RoundColliders, EveryRoundKindAgainstBoxesSpheresAndMeshes)
{
    // Each shape reaches 0.1 below z = 0, where the other's top lies: the box's (centre
    // z = -1), the sphere's (centre z = -1) and the floor mesh's.
    const struct
    {
        // The height in each row is the shape's downward reach less 0.1. The standing pill reaches
        // 1.0 and sits at 0.9; lying, it reaches its radius of 0.5 and sits at 0.4. The hull
        // turned by 45 degrees rests on an edge, half a face diagonal below its centre: 0.7071068
        // - 0.1 = 0.6071068.
        const char* kind;
        Hx::Vec3 at;
        Hx::Mtx33 turn;
    } rounds[] = {
        {"pill", Hx::Vec3(0, 0, 0.9f), Hx::Mtx33::Identity()},
        {"pill", Hx::Vec3(0, 0, 0.4f), Hx::Mtx33::RotateX(Hx::Pi / 2)}, // lying
        {"cone", Hx::Vec3(0, 0, 0.4f), Hx::Mtx33::Identity()},
        {"cone", Hx::Vec3(0, 0, 0.4f), Hx::Mtx33::RotateX(Hx::Pi)}, // on its apex
        {"cylinder", Hx::Vec3(0, 0, 0.4f), Hx::Mtx33::Identity()},
        {"cylinder", Hx::Vec3(0, 0, 0.4f), Hx::Mtx33::RotateY(Hx::Pi / 2)}, // rolling
        {"ellipsoid", Hx::Vec3(0, 0, 0.65f), Hx::Mtx33::Identity()},
        {"hull", Hx::Vec3(0, 0, 0.4f), Hx::Mtx33::Identity()},
        {"hull", Hx::Vec3(0, 0, 0.6071068f), Hx::Mtx33::RotateX(Hx::Pi / 4)}, // on an edge
    };
    for (const auto& r : rounds)
        for (const char* other : {"box", "sphere"})
        {
            // A new world for each pair keeps the colliders of earlier pairs out of this one.
            World world;
            Vo::ColliderAbstract* round = world.Make(r.kind, r.at, r.turn, true);
            Vo::ColliderAbstract* below = world.Make(other, Hx::Vec3(0, 0, -1));
            // Either order of the pair finds the same contact, the normal from a toward b.
            for (bool roundFirst : {true, false})
            {
                // Declared inside the loop, so the second order cannot pass on values left by the
                // first.
                Vo::CollisionInfo out;
                const bool touched = roundFirst ? round->Collide(out, below) : below->Collide(out, round);
                ASSERT_TRUE(touched) << r.kind << " on " << other;
                // Which collider is stored as a is read from the result and not assumed from the
                // caller. If a is the lower one, the normal from a toward b points up; otherwise
                // it points down.
                const Hx::Vec3 up = out.a == below ? Hx::Vec3(0, 0, 1) : Hx::Vec3(0, 0, -1);
                EXPECT_TRUE(out.a == round || out.b == round);
                // For unit vectors a dot product above 0.99 means the normal is within about 8
                // degrees of vertical.
                EXPECT_GT(out.normal.Dot(up), 0.99f) << r.kind << " on " << other;
                EXPECT_NEAR(out.depth, 0.1f, 0.01f) << r.kind << " on " << other;
            }
        }
}

TEST(RoundColliders, EveryRoundKindOnAMeshGetsTheFaceNormal)
{
    for (const char* kind : {"pill", "cone", "cylinder", "ellipsoid", "hull"})
    {
        World world;
        // Less than each kind's downward reach by 0.1, as above: 1.0 for the pill, 0.75 for the
        // ellipsoid and 0.5 for the others.
        const float z = std::string(kind) == "pill" ? 0.9f : std::string(kind) == "ellipsoid" ? 0.65f : 0.4f;
        // The floor's two triangles share the diagonal x = y. At (1, 2) the centre is about 0.707
        // from it, more than the 0.5 radius of the round kinds, so they stand over one triangle;
        // the hull's corner at (1.5, 1.5) just reaches the diagonal.
        Vo::ColliderAbstract* round = world.Make(kind, Hx::Vec3(1, 2, z), Hx::Mtx33::Identity(), true);
        auto* mesh = static_cast<Vo::ColliderTriMesh*>(world.Make("mesh", Hx::Vec3()));
        CollectedContacts sink;
        Vo::CollisionInfo record;
        // Calls the walk directly, without the physics system. The contacts are read from the
        // sink, not from the record.
        Vo::CollideMeshTriangles(record, mesh->Shape(), *round, round, round->GetBounds(), sink);
        // Without this check the loop below would pass when there are no contacts at all.
        ASSERT_FALSE(sink.contacts.empty()) << kind;
        for (const Vo::CollisionInfo& c : sink.contacts)
        {
            // The mesh is a and the round collider is b, so a normal from a toward b must point
            // up, out of the floor.
            EXPECT_EQ(c.a, mesh);
            EXPECT_EQ(c.b, round);
            EXPECT_GT(c.normal.z, 0.999f) << kind;
            EXPECT_LE(c.depth, 0.1f + 1e-4f) << kind;
            // A contact may be shallower than the full 0.1 overlap, but not by more than half of
            // it.
            EXPECT_GT(c.depth, 0.05f) << kind;
        }
    }
}

TEST(RoundColliders, DroppedOnAMeshTheyComeToRestOnIt)
{
    // Through the physics system: each kind's pair with the mesh reaches the walk.
    for (const char* kind : {"pill", "cone", "cylinder", "ellipsoid", "hull"})
    {
        World world;
        world.Make("mesh", Hx::Vec3());
        // The floor is static and has to be in the static colliders before the first frame; the
        // falling collider is made afterwards, with a body.
        world.physics.RebuildStaticColliders();
        Vo::ColliderAbstract* round =
            world.Make(kind, Hx::Vec3(0.3f, -0.2f, 2.0f), Hx::Mtx33::Identity(), true);
        world.Frames(300);
        // The lowest point of the bounds serves every kind, whatever its reach and however it has
        // tipped, where the height of the centre would need a separate expected value for each.
        const float lowest = round->GetBounds().min.z;
        // Below -0.1 the collider has sunk into the floor or fallen through it; above 0.1 it is
        // still hanging or bouncing.
        EXPECT_GT(lowest, -0.1f) << kind;
        EXPECT_LT(lowest, 0.1f) << kind;
    }
}

TEST(ConvexMeshCollider, AHullWithoutVerticesMeetsNothing)
{
    World world;
    Vo::ColliderAbstract* empty = world.Make("emptyhull", Hx::Vec3(0, 0, 0), Hx::Mtx33::Identity(), true);
    EXPECT_FALSE(empty->HasShape());
    for (const char* other : {"box", "sphere", "pill", "hull"})
    {
        // Placed 0.2 from the empty hull's centre, well within the reach of each of these kinds,
        // so a hull with any real size there would touch them. Both calling orders have to report
        // nothing.
        Vo::ColliderAbstract* b = world.Make(other, Hx::Vec3(0, 0, 0.2f));
        Vo::CollisionInfo out;
        EXPECT_FALSE(empty->Collide(out, b)) << other;
        EXPECT_FALSE(b->Collide(out, empty)) << other;
    }
    Vo::ColliderTriMesh* mesh = static_cast<Vo::ColliderTriMesh*>(world.Make("mesh", Hx::Vec3()));
    world.physics.RebuildStaticColliders();
    Vo::CollisionInfo out;
    mesh->Collide(out, empty); // no contact, no crash
    // The other colliders stay in the world, so these frames run the empty hull's body among them
    // as well as over the mesh.
    world.Frames(5);
    // Catches a NaN or an infinity that a missing shape could bring into the body's motion.
    EXPECT_TRUE(IsFiniteVec(empty->GetBody()->GetPosition()));
}

} // namespace

namespace
{

TEST(ColliderRays, EveryKindThroughThePhysicsSystemsRayCast)
{
    const Hx::Vec3 down(0, 0, -10);
    // The cone's radius shrinks by 0.5 over its height of 1, so its side normal rises 0.5 for
    // every 1 it points outward.
    const Hx::Vec3 coneSide = Hx::Vec3(1.0f, 0.0f, 0.5f).Normalize();
    const struct
    {
        const char* kind;
        Hx::Vec3 at;
        Hx::Vec3 origin;
        Hx::Vec3 delta;
        // When this is false, the t and normal of the row are not read.
        bool hits;
        // The hit's place as a fraction of delta. The cone's apex is at z = 0 and its base at z =
        // -1; at x = 0.25, half the base radius, the side lies at z = -0.5, so a ray from z = 5
        // with length 10 meets it at 5.5 / 10 = 0.55.
        float t;
        Hx::Vec3 normal;
    } cases[] = {
        {"sphere", Hx::Vec3(0, 0, -1), Hx::Vec3(0, 0, 5), down, true, 0.5f, Hx::Vec3(0, 0, 1)},
        {"box", Hx::Vec3(0, 0, -1), Hx::Vec3(0.3f, 0.2f, 5), down, true, 0.5f, Hx::Vec3(0, 0, 1)},
        {"pill", Hx::Vec3(0, 0, -1), Hx::Vec3(0, 0, 5), down, true, 0.5f, Hx::Vec3(0, 0, 1)},
        {"pill", Hx::Vec3(0, 0, 0), Hx::Vec3(5, 0, 0), Hx::Vec3(-10, 0, 0), true, 0.45f, Hx::Vec3(1, 0, 0)},
        {"cone", Hx::Vec3(0, 0, -0.5f), Hx::Vec3(0.25f, 0, 5), down, true, 0.55f, coneSide},
        {"cylinder", Hx::Vec3(0, 0, -0.5f), Hx::Vec3(0.2f, 0, 5), down, true, 0.5f, Hx::Vec3(0, 0, 1)},
        {"cylinder", Hx::Vec3(0, 0, 0), Hx::Vec3(0, -5, 0), Hx::Vec3(0, 10, 0), true, 0.45f,
         Hx::Vec3(0, -1, 0)},
        {"hull", Hx::Vec3(0, 0, -0.5f), Hx::Vec3(0.1f, 0.1f, 5), down, true, 0.5f, Hx::Vec3(0, 0, 1)},
        {"mesh", Hx::Vec3(), Hx::Vec3(1, 1, 5), down, true, 0.5f, Hx::Vec3(0, 0, 1)},
        {"mesh", Hx::Vec3(), Hx::Vec3(1, 1, -5), Hx::Vec3(0, 0, 10), false, 0, Hx::Vec3()}, // from behind
        {"ellipsoid", Hx::Vec3(), Hx::Vec3(0, 0, 5), down, false, 0, Hx::Vec3()},
        {"sphere", Hx::Vec3(0, 0, -1), Hx::Vec3(0, 0, 5), Hx::Vec3(0, 0, -4), false, 0,
         Hx::Vec3()}, // too short
    };
    for (const auto& c : cases)
    {
        World world;
        Vo::ColliderAbstract* collider = world.Make(c.kind, c.at);
        world.physics.RebuildStaticColliders();
        Vo::RayCastHit hit;
        // The ellipsoid row expects a miss although the ray runs through its centre: that kind
        // gives no ray hits.
        ASSERT_EQ(world.physics.RayCast(c.origin, c.delta, nullptr, hit), c.hits) << c.kind;
        if (!c.hits)
            continue;
        EXPECT_EQ(hit.collider, collider);
        EXPECT_NEAR(hit.t, c.t, 1e-4f) << c.kind;
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f) << c.kind;
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f) << c.kind;
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4f) << c.kind;
        EXPECT_NEAR((hit.point - (c.origin + c.delta * c.t)).Length(), 0.0f, 1e-3f) << c.kind;
    }
}

TEST(ColliderRays, ASpheresRayTestKeepsItsUnscaledRadius)
{
    World world;
    Vo::ColliderAbstract* sphere = world.Make("sphere", Hx::Vec3());
    // The radius is 1. Had the scale of 3 counted, the top would be at z = 3 and t would be 0.2;
    // the expected 0.4 puts it at z = 1.
    sphere->GetOwner()->GetTransform().SetScale(Hx::Vec3(3.0f));
    world.physics.RebuildStaticColliders();
    Vo::RayCastHit hit;
    ASSERT_TRUE(world.physics.RayCast(Hx::Vec3(0, 0, 5), Hx::Vec3(0, 0, -10), nullptr, hit));
    EXPECT_NEAR(hit.t, 0.4f, 1e-4f);
}

// The nearest hit of every collider's own ray test, the slow way. The tree casts offer a
// collider to its ray test only when the segment meets its world box: for the ground plane,
// whose box stays the zero box at the origin, only a segment through the origin.
bool BruteForce(const std::vector<Vo::ColliderAbstract*>& colliders, const Hx::Vec3& origin,
                const Hx::Vec3& delta, Vo::RayCastHit& best)
{
    // Starts above 1, the end of the segment, so that the return value can tell a hit from none. A
    // hit between 1 and 1.1 may be stored but still counts as none.
    best.t = 1.1f;
    for (Vo::ColliderAbstract* c : colliders)
    {
        float entry;
        if (!Hx::RaySegmentBox(origin, delta, c->GetBounds(), entry))
            continue;
        Vo::RayCastHit hit;
        // The comparison is strict, so of two colliders hit at the same t the one earlier in the
        // list stays.
        if (c->RayTest(hit, origin, delta) && hit.t < best.t)
        {
            best = hit;
            best.collider = c;
        }
    }
    return best.t <= 1.0f;
}

TEST(ColliderRays, TenThousandRandomRaysFindTheNearestHit)
{
    World world;
    // The fixed seed repeats the same scene and rays on every run with the same standard library.
    std::mt19937 random(17);
    std::uniform_real_distribution<float> spread(-12.0f, 12.0f), height(0.5f, 6.0f), angle(-Hx::Pi, Hx::Pi);
    std::vector<Vo::ColliderAbstract*> colliders;
    const char* kinds[] = {"sphere", "box", "pill", "cone", "cylinder", "ellipsoid", "hull", "alignedbox"};
    for (int i = 0; i < 80; ++i)
    {
        const Hx::Vec3 at(spread(random), spread(random), height(random));
        const Hx::Mtx33 turn = Hx::Mtx33::RotateZ(angle(random)) * Hx::Mtx33::RotateX(angle(random));
        // Some move with bodies, so all three trees take part.
        colliders.push_back(world.Make(kinds[i % 8], at, turn, i % 3 == 0));
    }
    colliders.push_back(world.Make("mesh", Hx::Vec3()));
    // The ground plane is z = 0 wherever its object stands: below the floor mesh's edges it is
    // what the rays meet.
    colliders.push_back(world.Make("plane", Hx::Vec3(30, -20, 4)));
    world.physics.RebuildStaticColliders();
    world.physics.VUpdate(0.0f); // the moving colliders are in their tree already

    int hits = 0;
    int planeHits = 0;
    for (int i = 0; i < 10000; ++i)
    {
        Hx::Vec3 origin(spread(random), spread(random), height(random) + 2.0f);
        Hx::Vec3 delta(spread(random), spread(random), -height(random) * 2.0f);
        // Every tenth ray runs up or down through the origin, where the plane can be met; from
        // below the floor mesh lets it through.
        if (i % 10 == 0)
        {
            origin = Hx::Vec3(0, 0, i % 20 == 0 ? -height(random) : height(random) + 2.0f);
            // Puts the crossing of z = 0 at t = 1 / 2.5 = 0.4 for any start height. From z = -2
            // the delta is 5, so the ray ends at z = 3.
            delta = Hx::Vec3(0, 0, -2.5f * origin.z);
        }
        Vo::RayCastHit cast, reference;
        const bool found = world.physics.RayCast(origin, delta, nullptr, cast);
        ASSERT_EQ(found, BruteForce(colliders, origin, delta, reference)) << "ray " << i;
        if (!found)
            continue;
        ++hits;
        planeHits += cast.collider == colliders.back();
        ASSERT_NEAR(cast.t, reference.t, 1e-6f) << "ray " << i;
        // Two colliders can be met at the same t, as the floor mesh and the plane are at the
        // origin from above. Either may then be reported, so normals are compared just when both
        // searches chose the same collider.
        if (cast.collider == reference.collider)
        {
            EXPECT_NEAR(cast.normal.x, reference.normal.x, 1e-6f);
            EXPECT_NEAR(cast.normal.y, reference.normal.y, 1e-6f);
            EXPECT_NEAR(cast.normal.z, reference.normal.z, 1e-6f);
        }
    }
    // Two searches that both found nothing would agree as well, so a minimum number of hits is
    // required.
    EXPECT_GT(hits, 2000); // the scene is not empty to the rays
    EXPECT_GT(planeHits, 100);
}

} // namespace

namespace
{

TEST(RoundColliders, TheGroundPlaneIsOnlyThePointAtTheOriginFromEitherSide)
{
    // The plane's portal test sees the plane as the origin, whichever of the two calls.
    for (const char* kind : {"pill", "cone", "cylinder", "ellipsoid", "hull"})
    {
        World world;
        // The object stands far below, yet the contacts are expected around the world origin: its
        // position plays no part.
        Hx::GameObject* ground = world.Object(Hx::Vec3(0, 0, -50));
        Vo::ColliderGroundPlane* plane = world.AddCollider<Vo::ColliderGroundPlane>(ground);
        ground->Initialize(0);
        // Close enough for each kind to contain the origin. The cone is the tightest: the origin
        // lies 0.2 below its centre, where its radius is 0.35, and 0.1 off its axis.
        Vo::ColliderAbstract* holding =
            world.Make(kind, Hx::Vec3(0.1f, 0, 0.2f), Hx::Mtx33::Identity(), true);
        // Cuts through the z = 0 surface but comes no nearer to the origin than x = 2.5, so a test
        // against a full plane would report a contact here.
        Vo::ColliderAbstract* beside = world.Make(kind, Hx::Vec3(3, 0, 0), Hx::Mtx33::Identity(), true);
        for (const bool planeCalls : {false, true})
        {
            Vo::CollisionInfo out;
            EXPECT_TRUE(planeCalls ? plane->Collide(out, holding) : holding->Collide(out, plane)) << kind;
            // The plane is a and the other collider b whichever of them made the call.
            EXPECT_EQ(out.a, plane);
            EXPECT_EQ(out.b, holding);
            EXPECT_FALSE(planeCalls ? plane->Collide(out, beside) : beside->Collide(out, plane)) << kind;
        }
    }
}

} // namespace
