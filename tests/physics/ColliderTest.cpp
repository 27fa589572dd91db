/*
 * Tests of the collision shapes against a small physics world. A test usually makes game objects,
 * adds colliders to them, sets sizes, names and parents, and then calls Initialize, which settles
 * the pose, the material and the list a collider joins; later changes to a static one wait for a
 * refresh or a rebuild. The checks then cover pair contacts, rays, bounds, support points, tweak
 * fields, and reading from and saving to blueprints. Two tests swap the mesh source shared by the
 * mesh colliders and set it back to null, so that it does not leak into other tests.
 */
#include "LabelVisitor.h"
#include "MeshFixture.h"
#include "PhysicsWorld.h"

#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "physics/shapes/PillShape.h"
#include "tests/hexmoor/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{

TEST(Collider, MaterialsComeFromTheTableAndAreShared)
{
    PhysicsWorld world;
    Vo::ColliderAlignedBox* unnamed = world.Floor(0.0f, "");
    Vo::ColliderAlignedBox* unknown = world.Floor(0.0f, "NoSuchMaterial");
    Vo::ColliderAlignedBox* rubber = world.Floor(0.0f, "Rubber");
    Vo::ColliderAlignedBox* moreRubber = world.Floor(0.0f, "Rubber");
    // Comparing pointers, not values, shows that a nameless collider uses the table's own
    // "Default" entry and not a copy of it.
    EXPECT_EQ(unnamed->GetMaterial(), world.physics.FindCollisionMaterial("Default"));
    EXPECT_EQ(unknown->GetMaterial(), unnamed->GetMaterial());
    EXPECT_FLOAT_EQ(unnamed->GetRestitution(), 0.3f);
    EXPECT_FLOAT_EQ(unnamed->GetFriction(), 0.5f);
    EXPECT_EQ(unnamed->GetLayer(), 1);
    EXPECT_EQ(unnamed->GetCollides(), 1);
    // Rubber must differ from the 0.3 of "Default"; had the name not been found, the sharing
    // checks below would be testing the fallback material instead.
    EXPECT_FLOAT_EQ(rubber->GetRestitution(), 0.9f);

    // The tweak bar edits the material itself, and so every collider that uses it.
    LabelVisitor fields;
    // The visitor keeps pointers to the live fields, so writing through one of them changes the
    // material without any setter being called.
    rubber->VReflect(&fields);
    EXPECT_EQ(fields.labels, (std::vector<std::string>{"Restitution", "Friction", "Half Extents"}));
    *fields.floats["Friction"] = 0.25f;
    // The write went in through one rubber collider and is read through the other; the setter two
    // lines on is checked in the opposite direction.
    EXPECT_FLOAT_EQ(moreRubber->GetFriction(), 0.25f);
    moreRubber->SetRestitution(0.5f);
    EXPECT_FLOAT_EQ(rubber->GetRestitution(), 0.5f);
    // Still the 0.5 it started with: the edit reached one material and not the whole table.
    EXPECT_FLOAT_EQ(unnamed->GetFriction(), 0.5f);
}

TEST(Collider, JoinsTheListOfItsBodyKindAtActivation)
{
    PhysicsWorld world;
    world.Floor(0.0f);
    world.Ball(Hx::Vec3(0, 0, 5));
    Hx::GameObject* object = world.Object(Hx::Vec3(0, 0, 9));
    Vo::BodyRigid* body = world.AddBody(object, 1.0f, true);
    Vo::ColliderSphere* sphere = world.AddCollider<Vo::ColliderSphere>(object);
    // The kinematic flag has to be on the body by now, because activation is when the collider
    // picks its list and its tree.
    object->Initialize(0);
    EXPECT_EQ(world.physics.GetStaticColliders().Count(), 1);
    EXPECT_EQ(world.physics.GetDynamicColliders().Count(), 1);
    EXPECT_EQ(world.physics.GetKinematicColliders().Count(), 1);
    EXPECT_EQ(world.physics.GetKinematicTree().GetCount(), 1u);
    EXPECT_EQ(sphere->GetMembership(), Vo::ColliderAbstract::Membership::Kinematic);

    // Clearing the flag later leaves it where it is; sleeping takes it out once.
    body->SetKinematic(false);
    // A step gives the system the chance to sort the collider anew, which it must not do.
    world.physics.VUpdate(0.005f);
    EXPECT_EQ(world.physics.GetKinematicColliders().Count(), 1);
    object->Sleep();
    object->Sleep();
    // The collider leaves by the membership it recorded when it joined, not by the flag, which by
    // now says dynamic. Going by the flag would leave a stale entry here and look for it in the
    // wrong list.
    EXPECT_EQ(world.physics.GetKinematicColliders().Count(), 0);
    // Still the ball alone. The second Sleep must do nothing, or a count would be off.
    EXPECT_EQ(world.physics.GetDynamicColliders().Count(), 1);
    EXPECT_TRUE(world.physics.GetKinematicTree().IsEmpty());
    object->Awake();
    object->Awake();
    // Waking reads the flag afresh, so the collider now joins the ball among the dynamic ones, and
    // does so once in spite of the two calls.
    EXPECT_EQ(world.physics.GetDynamicColliders().Count(), 2);
    // The tree counts nodes, not colliders: two leaves and the node that joins them make 3, where
    // the single kinematic collider above made 1.
    EXPECT_EQ(world.physics.GetDynamicTree().GetCount(), 3u);
}

TEST(Collider, StaticPoseIsTheTransformsOwn)
{
    PhysicsWorld world;
    Hx::GameObject* parent = world.Object(Hx::Vec3(0, 0, 10));
    // A quarter turn about z takes the child's local (2, 0, 0) to (0, 2, 0), and the parent's
    // position lifts that to (0, 2, 10).
    parent->GetTransform().SetOrient(Hx::Mtx33::RotateZ(Hx::Pi / 2));
    Hx::GameObject* child = world.Object(Hx::Vec3(2, 0, 0));
    child->SetParentObject(parent);
    child->GetTransform().SetOrient(Hx::Mtx33::RotateX(0.3f));
    Vo::ColliderOrientedBox* box = world.AddCollider<Vo::ColliderOrientedBox>(child);
    // Initialising the parent is enough; the child and its collider are reached through it.
    parent->Initialize(0);
    // The world position, but the child's own orientation, not combined with its parent's.
    EXPECT_EQ(box->GetWorldPosition(), Hx::Vec3(0, 2, 10));
    // Column 1 tells the two cases apart: with the 0.3 turn alone it has no x part, while the
    // parent's quarter turn would swing its y part onto the x axis.
    EXPECT_EQ(box->GetWorldOrientation().GetColumn(1), Hx::Mtx33::RotateX(0.3f).GetColumn(1));
    // Neither object was given a body, which is what makes the box static and its pose a stored
    // one.
    EXPECT_EQ(box->GetBody(), nullptr);

    // Moved by other code, it keeps its pose until the static colliders are rebuilt.
    child->GetTransform().SetPos(Hx::Vec3(3, 0, 0));
    world.physics.VUpdate(0.005f);
    EXPECT_EQ(box->GetWorldPosition(), Hx::Vec3(0, 2, 10));
    world.physics.RebuildStaticColliders();
    // The rebuild reads the transform again: local (3, 0, 0) turns to (0, 3, 0) under the parent
    // and is lifted by 10.
    EXPECT_EQ(box->GetWorldPosition(), Hx::Vec3(0, 3, 10));
}

TEST(Collider, FindObjectColliderTakesTheGameCollidersInItsOrder)
{
    PhysicsWorld world;
    Hx::GameObject* both = world.Object(Hx::Vec3());
    world.AddCollider<Vo::ColliderAlignedBox>(both);
    Vo::ColliderSphere* sphere = world.AddCollider<Vo::ColliderSphere>(both);
    both->Initialize(0);
    // The box was added first, yet the sphere is the answer: aligned boxes are passed over.
    EXPECT_EQ(Vo::FindObjectCollider(both), sphere);

    Hx::GameObject* boxes = world.Object(Hx::Vec3());
    world.AddCollider<Vo::ColliderSphere>(boxes);
    Vo::ColliderOrientedBox* oriented = world.AddCollider<Vo::ColliderOrientedBox>(boxes);
    boxes->Initialize(0);
    // Here the sphere was added first and still loses, so the order is one of kinds and not of
    // insertion: oriented box before sphere.
    EXPECT_EQ(Vo::FindObjectCollider(boxes), oriented);

    Hx::GameObject* aligned = world.Object(Hx::Vec3());
    world.AddCollider<Vo::ColliderAlignedBox>(aligned);
    world.AddCollider<Vo::ColliderGroundPlane>(aligned);
    aligned->Initialize(0);
    // An object whose colliders are all of kinds the search does not take gives null, just as a
    // null object does.
    EXPECT_EQ(Vo::FindObjectCollider(aligned), nullptr);
    EXPECT_EQ(Vo::FindObjectCollider(nullptr), nullptr);

    // The scripts' checked casts.
    EXPECT_EQ(Vo::ColliderAbstract::FromComponent(oriented), oriented);
    // The transform is a component too, but not a collider, so the cast gives null instead of a
    // wrongly typed pointer.
    EXPECT_EQ(Vo::ColliderAbstract::FromComponent(&boxes->GetTransform()), nullptr);
    EXPECT_EQ(Vo::ColliderOrientedBox::FromCollider(oriented), oriented);
    // The second cast goes from collider to one kind, and a collider of another kind gives null.
    EXPECT_EQ(Vo::ColliderOrientedBox::FromCollider(sphere), nullptr);
}

TEST(Collider, EitherOrderOfAPairGivesTheSameContact)
{
    PhysicsWorld world;
    Hx::GameObject* ballObject = world.Object(Hx::Vec3(0, 0, 1.5f));
    Vo::ColliderSphere* sphere = world.AddCollider<Vo::ColliderSphere>(ballObject);
    // The default radius of 1 would leave the ball's lowest point at 1.5 - 1 = 0.5, clear of the
    // plane at z = 0. With 2 it reaches down to -0.5 and so overlaps both the boxes and the plane.
    sphere->SetRadius(2.0f);
    ballObject->Initialize(0);
    Hx::GameObject* boxObject = world.Object(Hx::Vec3());
    Vo::ColliderAlignedBox* aligned = world.AddCollider<Vo::ColliderAlignedBox>(boxObject);
    Vo::ColliderOrientedBox* oriented = world.AddCollider<Vo::ColliderOrientedBox>(boxObject);
    Vo::ColliderGroundPlane* plane = world.AddCollider<Vo::ColliderGroundPlane>(boxObject);
    boxObject->Initialize(0);

    // The first two columns are the order of the call, the last two the order the contact must
    // report. The rows come in twos that swap the call but not the result. Which side is a depends
    // on the pair: the aligned box is a against the plane, but the plane is a against the oriented
    // box.
    const struct
    {
        Vo::ColliderAbstract* first;
        Vo::ColliderAbstract* second;
        Vo::ColliderAbstract* a;
        Vo::ColliderAbstract* b;
    } cases[] = {
        {sphere, aligned, sphere, aligned},     {aligned, sphere, sphere, aligned},
        {sphere, oriented, sphere, oriented},   {oriented, sphere, sphere, oriented},
        {sphere, plane, plane, sphere},         {plane, sphere, plane, sphere},
        {aligned, plane, aligned, plane},       {plane, aligned, aligned, plane},
        {oriented, plane, plane, oriented},     {plane, oriented, plane, oriented},
        {aligned, oriented, aligned, oriented}, {oriented, aligned, aligned, oriented},
    };
    for (const auto& c : cases)
    {
        // A fresh contact per case, so that a and b left over from the row before cannot pass for
        // this row's answer.
        Vo::CollisionInfo out;
        ASSERT_TRUE(c.first->Collide(out, c.second)) << c.first->VGetID() << " " << c.second->VGetID();
        EXPECT_EQ(out.a, c.a);
        EXPECT_EQ(out.b, c.b);
        EXPECT_NEAR(out.normal.Length(), 1.0f, 1e-5f);
    }
    Vo::CollisionInfo out;
    // Two planes have no contact test between them, so the answer is false even for a plane and
    // itself.
    EXPECT_FALSE(plane->Collide(out, plane));
    // Two oriented boxes: the one whose operation runs is a.
    EXPECT_TRUE(oriented->Collide(out, oriented));
}

// The meshes of the pair table below: a flat floor and a cube hull.
Hx::PhysicsMesh* TableMeshes(const char* name)
{
    // The meshes are static because the colliders are handed bare pointers to them, which must
    // stay good after this call returns.
    static Hx::PhysicsMesh floor;
    static Hx::PhysicsMesh hull;
    // An empty floor stands for neither mesh being built yet. Both are filled in the same pass,
    // since a second call would add their triangles again.
    if (floor.triangles.empty())
    {
        // Both triangles share the diagonal from (-5, -5) to (5, 5) and run counter-clockwise seen
        // from above.
        floor.triangles.push_back(MeshTriangle(Hx::Vec3(-5, -5, 0), Hx::Vec3(5, -5, 0), Hx::Vec3(5, 5, 0)));
        floor.triangles.push_back(MeshTriangle(Hx::Vec3(-5, -5, 0), Hx::Vec3(5, 5, 0), Hx::Vec3(-5, 5, 0)));
        floor.BuildTriangleTree();
        floor.WeldVertices();
        AddBoxTriangles(hull, Hx::Vec3(-0.5f), Hx::Vec3(0.5f));
        hull.BuildTriangleTree();
        hull.WeldVertices();
    }
    // Any name but "hull" gets the floor, so a mistyped name will not show up as a missing mesh.
    return std::strcmp(name, "hull") == 0 ? &hull : &floor;
}

TEST(Collider, EveryPairMeetsAlikeInEitherOrder)
{
    // One collider of each kind about one point, each holding the origin (where the
    // plane is a point to the portal test) and reaching below the floor mesh at z = 0. The
    // trees present a pair in either order; both orders must reach the same test.
    PhysicsWorld world;
    Vo::ColliderTriMesh::SetMeshSource(TableMeshes);
    // The uneven offsets keep the shapes off the axes while the origin stays inside them. The
    // aligned box, for one, spans z from 0.3 - 0.5 = -0.2 to 0.8 and so crosses the floor mesh.
    const Hx::Vec3 at(0.1f, 0.2f, 0.3f);
    std::vector<Vo::ColliderAbstract*> kinds;
    std::vector<Hx::GameObject*> objects;
    // Notes the collider under its base type and hands it back under its own, so that the setters
    // of that kind can be called on the result.
    auto place = [&](auto* collider)
    {
        kinds.push_back(collider);
        return collider;
    };
    // A little apart, so that no two share a centre for the portal test to start from.
    auto object = [&]
    {
        // The count is taken before the new object is added, so the first stands at the point
        // itself. The sphere comes third and gets k = 2, which puts it at (0.14, 0.17, 0.28).
        const float k = static_cast<float>(objects.size());
        objects.push_back(world.Object(at + Hx::Vec3(0.02f, -0.015f, -0.01f) * k));
        return objects.back();
    };
    Hx::GameObject* o = object();
    place(world.AddCollider<Vo::ColliderAlignedBox>(o))->SetHalfExtents(Hx::Vec3(0.5f));
    o = object();
    o->GetTransform().SetOrient(Hx::Mtx33::RotateZ(0.3f));
    place(world.AddCollider<Vo::ColliderOrientedBox>(o))->SetHalfExtents(Hx::Vec3(0.5f));
    place(world.AddCollider<Vo::ColliderSphere>(object()))->SetRadius(0.6f);
    place(world.AddCollider<Vo::ColliderGroundPlane>(object()));
    Vo::ColliderPill* pill = place(world.AddCollider<Vo::ColliderPill>(object()));
    pill->SetHalfHeight(0.3f);
    pill->SetRadius(0.5f);
    Vo::ColliderCone* cone = place(world.AddCollider<Vo::ColliderCone>(object()));
    cone->SetHalfHeight(0.5f);
    cone->SetBaseRadius(0.7f);
    Vo::ColliderCylinder* cylinder = place(world.AddCollider<Vo::ColliderCylinder>(object()));
    cylinder->SetHalfHeight(0.5f);
    cylinder->SetRadius(0.5f);
    place(world.AddCollider<Vo::ColliderEllipsoid>(object()))->SetHalfSize(Hx::Vec3(0.6f, 0.5f, 0.4f));
    place(world.AddCollider<Vo::ColliderConvexMesh>(object()))->SetFileName("hull");
    // The floor mesh goes at the origin and not through the helper, because its triangles must
    // stay at z = 0 for the others to reach below them.
    objects.push_back(world.Object(Hx::Vec3()));
    place(world.AddCollider<Vo::ColliderTriMesh>(objects.back()))->SetFileName("floor");
    // Sizes and file names are all set by now; initialising earlier would settle the bounds from
    // the defaults.
    for (Hx::GameObject* each : objects)
        each->Initialize(0);
    // The pairs below run with the source already gone, so the mesh colliders must have fetched
    // their meshes by this point.
    Vo::ColliderTriMesh::SetMeshSource(nullptr);

    // What one order gives: the contact it returns, or those a mesh walk handed on.
    auto meet = [&](Vo::ColliderAbstract* first, Vo::ColliderAbstract* second)
    {
        // The world's contact list keeps growing from call to call, so the old length marks where
        // this call's contacts begin.
        const size_t before = world.physics.GetContacts().size();
        Vo::CollisionInfo out;
        std::vector<Vo::CollisionInfo> found;
        // A false result does not yet mean no contact: a mesh walk can find several and puts them
        // in the world's list instead of in out.
        if (first->Collide(out, second))
            found.push_back(out);
        const auto& walked = world.physics.GetContacts();
        // The iterators are taken after the test has run, since contacts added to the list may
        // have moved its storage.
        found.insert(found.end(), walked.begin() + static_cast<std::ptrdiff_t>(before), walked.end());
        return found;
    };
    int touching = 0;
    for (size_t i = 0; i < kinds.size(); ++i)
        for (size_t j = i + 1; j < kinds.size(); ++j)
        {
            SCOPED_TRACE(testing::Message() << kinds[i]->VGetID() << " and " << kinds[j]->VGetID());
            const std::vector<Vo::CollisionInfo> one = meet(kinds[i], kinds[j]);
            const std::vector<Vo::CollisionInfo> two = meet(kinds[j], kinds[i]);
            // This must stop the test and not merely report, because the loop below indexes both
            // lists by the length of the first.
            ASSERT_EQ(one.size(), two.size());
            // Counts the pair once, however many contacts a mesh walk gave for it.
            touching += one.empty() ? 0 : 1;
            for (size_t k = 0; k < one.size(); ++k)
            {
                // The same contact, seen from whichever side the test made a; the portal
                // test started from either shape lands close by.
                const bool same = one[k].a == two[k].a;
                // With the sides swapped, the first order's a has to be the second order's b; with
                // the same a, the two b must agree.
                EXPECT_EQ(same ? one[k].b : one[k].a, two[k].b);
                // The normal runs from one side to the other, so swapping a and b turns it round;
                // it is turned back before the two are compared.
                const Hx::Vec3 normal = same ? two[k].normal : -two[k].normal;
                // For unit normals a difference of 0.1 is an angle of nearly 6 degrees, room
                // enough for the portal test ending on a slightly different face.
                EXPECT_NEAR((one[k].normal - normal).Length(), 0.0f, 0.1f);
                EXPECT_NEAR(one[k].depth, two[k].depth, 0.05f);
            }
        }
    // Every pair of kinds touches but the plane and the mesh, which never meet.
    EXPECT_EQ(touching, 44);
}

TEST(Collider, AnEmptyHullIsReportedOncePerMesh)
{
    // As the resource manager hands out for a name without a good file: a mesh of nothing.
    Vo::ColliderTriMesh::SetMeshSource(
        [](const char*)
        {
            // Every name gets this same mesh, so two reports can come about only if the reporting
            // goes by file name and not by mesh pointer.
            static Hx::PhysicsMesh nothing;
            return &nothing;
        });
    PhysicsWorld world;
    testing::internal::CaptureStderr();
    // The first name comes back both straight after itself and after another one, so remembering
    // just the last name reported would not be enough.
    for (const char* name : {"hollow-a.pmsh", "hollow-a.pmsh", "hollow-b.pmsh", "hollow-a.pmsh"})
    {
        Hx::GameObject* object = world.Object(Hx::Vec3());
        Vo::ColliderConvexMesh* hull = world.AddCollider<Vo::ColliderConvexMesh>(object);
        hull->SetFileName(name);
        object->Initialize(0);
        // The hull is still initialised and usable as an object; it merely says that it has no
        // shape.
        EXPECT_FALSE(hull->HasShape());
    }
    const std::string report = testing::internal::GetCapturedStderr();
    Vo::ColliderTriMesh::SetMeshSource(nullptr);
    for (const char* name : {"\"hollow-a.pmsh\" has no vertices", "\"hollow-b.pmsh\" has no vertices"})
    {
        EXPECT_NE(report.find(name), std::string::npos) << report;
        // The first and last place found being the same means a single report. The check before it
        // is needed too, since for a missing text both searches would return npos and agree.
        EXPECT_EQ(report.find(name), report.rfind(name)) << report;
    }
}

// A round collider of a later kind: it has only a support mapping and so meets the boxes
// and spheres through the base's portal test.
class PillCollider : public Vo::ColliderAbstract
{
public:
    // Borrows the identifier of the pill kind; the contact itself comes from the support mapping
    // below.
    int VGetID() override { return Hx::CID_ColliderPill; }
    unsigned VGetVersion() override { return 0; }
    bool Collide(Vo::CollisionInfo& out, Vo::ColliderAbstract* other) override
    {
        // Turns the call round: the other collider runs its shape test on this one and needs
        // nothing from it but Support.
        return other->CollideShape(out, *this);
    }
    Hx::Vec3& Support(Hx::Vec3& out, const Hx::Vec3& direction) const override
    {
        Vo::PillShape pill;
        // The position is copied but no orientation, so the pill stands upright along z whatever
        // its object's rotation.
        pill.position = worldPosition;
        pill.halfHeight = 1.0f;
        pill.radius = 0.5f;
        return out = pill.Support(direction);
    }
};

TEST(Collider, OtherKindsMeetTheBoxesThroughThePortalTest)
{
    PhysicsWorld world;
    Hx::GameObject* object = world.Object(Hx::Vec3(0, 0, 2.4f));
    PillCollider pill;
    // The pill is a local and not made through the world, so its owner is set by hand, and before
    // VInitialize, which takes the position for the bounds from it.
    pill.SetOwner(object);
    pill.VInitialize(0);
    // Its box comes from its support points.
    EXPECT_EQ(pill.GetBounds().min, Hx::Vec3(-0.5f, -0.5f, 0.9f));
    // The half height leaves out the round caps: 1 + 0.5 = 1.5 either way from 2.4 gives 0.9 and
    // 3.9.
    EXPECT_EQ(pill.GetBounds().max, Hx::Vec3(0.5f, 0.5f, 3.9f));

    Hx::GameObject* boxObject = world.Object(Hx::Vec3());
    Vo::ColliderAlignedBox* aligned = world.AddCollider<Vo::ColliderAlignedBox>(boxObject);
    Vo::ColliderOrientedBox* oriented = world.AddCollider<Vo::ColliderOrientedBox>(boxObject);
    Vo::ColliderGroundPlane* plane = world.AddCollider<Vo::ColliderGroundPlane>(boxObject);
    boxObject->Initialize(0);
    const struct
    {
        Vo::ColliderAbstract* box;
        bool aligned;
    } boxes[] = {{aligned, true}, {oriented, false}};
    for (const auto& c : boxes)
    {
        Vo::CollisionInfo out;
        // The pair functions take the concrete types, hence the flag that says which pointer to
        // pass.
        ASSERT_TRUE(c.aligned ? pill.CollideWithAlignedBox(out, aligned)
                              : pill.CollideWithOrientedBox(out, oriented));
        EXPECT_EQ(out.a, &pill);
        EXPECT_EQ(out.b, c.box);
        // The box's top is at z = 1 and the pill's lowest point at 0.9, which leaves 0.1 of
        // overlap. The normal points from a to b, here from the pill down to the box.
        EXPECT_NEAR(out.depth, 0.1f, 1e-3f);
        EXPECT_NEAR(out.normal.z, -1.0f, 1e-5f);
    }
    // The base meets the plane by the plane's portal test, where the plane is the origin:
    // the pill does not hold it.
    Vo::CollisionInfo out;
    EXPECT_FALSE(pill.CollideWithGroundPlane(out, plane));
    // The pill goes out of scope before the world and its objects do, so it lets go of its owner
    // first.
    pill.SetOwner(nullptr);
}

TEST(Collider, SphereScaleCountsForItsShapeButNotForItsPairTests)
{
    PhysicsWorld world;
    Hx::GameObject* object = world.Object(Hx::Vec3(0, 0, 0.5f));
    object->GetTransform().SetScale(Hx::Vec3(3, 1, 1));
    Vo::BodyRigid* body = world.AddBody(object);
    Vo::ColliderSphere* sphere = world.AddCollider<Vo::ColliderSphere>(object);
    object->Initialize(0);
    // The largest of the three scales counts for the whole ball: 1 * 3 = 3 about a centre at z =
    // 0.5.
    EXPECT_EQ(sphere->GetBounds().max, Hx::Vec3(3, 3, 3.5f));
    Hx::Vec3 support;
    // The length of the direction does not matter: (0, 0, -2) leads to 0.5 - 3 = -2.5 just as a
    // unit vector would.
    EXPECT_EQ(sphere->Support(support, Hx::Vec3(0, 0, -2)), Hx::Vec3(0, 0, -2.5f));
    // A solid ball has the inertia 2/5 m r², so a mass of 1 and the scaled radius 3 give an
    // inverse of 2.5 / 9.
    EXPECT_EQ(body->GetLocalInverseInertia(), Hx::Vec3(2.5f / 9.0f));

    Hx::GameObject* ground = world.Object(Hx::Vec3(50, 50, 50));
    Vo::ColliderGroundPlane* plane = world.AddCollider<Vo::ColliderGroundPlane>(ground);
    ground->Initialize(0);
    Vo::CollisionInfo out;
    ASSERT_TRUE(sphere->Collide(out, plane));
    // The pair test uses the plain radius: 1 - 0.5 = 0.5. With the scaled one it would be 2.5. The
    // plane lies at z = 0 although its object stands at 50.
    EXPECT_FLOAT_EQ(out.depth, 0.5f);
    Vo::RayCastHit hit;
    ASSERT_TRUE(sphere->RayTest(hit, Hx::Vec3(-5, 0, 0.5f), Hx::Vec3(10, 0, 0)));
    // The hit is a fraction of the direction's length: from x = -5 to -1 is 4 of 10. The scaled
    // radius would have given 0.2.
    EXPECT_FLOAT_EQ(hit.t, 0.4f);

    LabelVisitor fields;
    sphere->VReflect(&fields);
    EXPECT_EQ(fields.labels, (std::vector<std::string>{"Restitution", "Friction", "Radius"}));
}

TEST(Collider, BoxesAlignedAndOriented)
{
    PhysicsWorld world;
    Hx::GameObject* turned = world.Object(Hx::Vec3(1, 2, 3));
    turned->GetTransform().SetOrient(Hx::Mtx33::RotateZ(0.7f));
    turned->GetTransform().SetScale(Hx::Vec3(2, 2, 2));
    Vo::ColliderAlignedBox* aligned = world.AddCollider<Vo::ColliderAlignedBox>(turned);
    aligned->SetHalfExtents(Hx::Vec3(1, 2, 3));
    turned->Initialize(0);
    // Neither the rotation nor the scale counts.
    EXPECT_EQ(aligned->GetBounds().min, Hx::Vec3(0, 0, 0));
    // The half extents (1, 2, 3) about a centre at (1, 2, 3) reach from the origin to (2, 4, 6),
    // which a scale of 2 or the turn would change.
    EXPECT_EQ(aligned->GetBounds().max, Hx::Vec3(2, 4, 6));
    Hx::Vec3 support;
    // Where the direction is zero the aligned box stays at its centre, here y = 2 and z = 3.
    EXPECT_EQ(aligned->Support(support, Hx::Vec3(1, 0, 0)), Hx::Vec3(2, 2, 3));

    Hx::GameObject* scaled = world.Object(Hx::Vec3());
    scaled->GetTransform().SetScale(Hx::Vec3(2, 1, 1));
    Vo::ColliderOrientedBox* box = world.AddCollider<Vo::ColliderOrientedBox>(scaled);
    box->SetHalfExtents(Hx::Vec3(1, 2, 3));
    scaled->Initialize(0);
    // Unlike the aligned box, this one multiplies its half extents by the object's scale: (1 * 2,
    // 2 * 1, 3 * 1).
    EXPECT_EQ(box->Size(), Hx::Vec3(2, 2, 3));
    EXPECT_EQ(box->GetBounds().max, Hx::Vec3(2, 2, 3));
    // The oriented box takes a zero in the direction as positive and answers with a corner: y = 2
    // and z = 3 are its edges, as its centre is the origin.
    EXPECT_EQ(box->Support(support, Hx::Vec3(1, 0, 0)), Hx::Vec3(2, 2, 3));
    // A script's new size shows once the pose is refreshed.
    box->SizeY(5.0f);
    EXPECT_EQ(box->Size(), Hx::Vec3(2, 2, 3));
    box->UpdateTransform();
    EXPECT_EQ(box->Size(), Hx::Vec3(2, 5, 3));

    Hx::GameObject* quarter = world.Object(Hx::Vec3());
    quarter->GetTransform().SetOrient(Hx::Mtx33::RotateZ(Hx::Pi / 2));
    Vo::ColliderOrientedBox* spun = world.AddCollider<Vo::ColliderOrientedBox>(quarter);
    spun->SetHalfExtents(Hx::Vec3(1, 2, 3));
    quarter->Initialize(0);
    // A quarter turn about z trades the x and y extents.
    EXPECT_EQ(spun->GetBounds().max, Hx::Vec3(2, 1, 3));

    LabelVisitor fields;
    box->VReflect(&fields);
    // The oriented box shows its material's name as a field of its own, which the aligned box and
    // the sphere do not.
    EXPECT_EQ(fields.labels,
              (std::vector<std::string>{"Restitution", "Friction", "Material", "Half Extents"}));
    EXPECT_EQ(fields.options["Half Extents"], " help='Distance from center to edges of the box' ");

    // The world box seen from a frame turned a quarter about z, moved and scaled.
    Hx::Vec3 min, max;
    spun->GetBoundsInFrame(min, max, Hx::Mtx33::RotateZ(Hx::Pi / 2), Hx::Vec3(0, 0, 1), Hx::Vec3(1, 2, 1));
    // The world box has half extents (2, 1, 3). Moving it down by 1 gives z from -4 to 2, the turn
    // swaps x and y to 1 and 2, and the frame's scale then divides y by 2. Dividing before the
    // turn would halve the wrong axis.
    EXPECT_EQ(min, Hx::Vec3(-1, -1, -4));
    EXPECT_EQ(max, Hx::Vec3(1, 1, 2));
}

// Kept as it was built: the plane's box stays the zero box at the origin, so the broad phase
// pairs it only with colliders whose box holds the origin.
TEST(Collider, GroundPlaneMeetsOnlyWhatHoldsTheOrigin)
{
    PhysicsWorld world;
    Hx::GameObject* ground = world.Object(Hx::Vec3(7, 7, 7));
    Vo::ColliderGroundPlane* plane = world.AddCollider<Vo::ColliderGroundPlane>(ground);
    ground->Initialize(0);
    ground->GetTransform().SetPos(Hx::Vec3(-3, 2, 1));
    // Even an explicit rebuild after the move leaves the box at zero.
    world.physics.RebuildStaticColliders();
    EXPECT_EQ(plane->GetBounds().min, Hx::Vec3());
    EXPECT_EQ(plane->GetBounds().max, Hx::Vec3());
    Hx::Vec3 support;
    EXPECT_EQ(plane->Support(support, Hx::Vec3(1, 2, -3)), Hx::Vec3());

    // With a radius of 1 this ball spans x from -0.5 to 1.5, so its box takes in the origin once
    // it has come down to z = 1, and there it rests.
    Vo::BodyRigid* overOrigin = world.Ball(Hx::Vec3(0.5f, 0, 3));
    // This one spans 4 to 6 in x and y, is not paired with the plane at any height, and falls
    // through.
    Vo::BodyRigid* elsewhere = world.Ball(Hx::Vec3(5, 5, 3));
    world.Frames(90);
    EXPECT_NEAR(overOrigin->GetPosition().z, 1.0f, 0.03f);
    EXPECT_LT(elsewhere->GetPosition().z, -10.0f);

    // Rays meet it only where the tree's zero box is in their way.
    Vo::RayCastHit hit;
    EXPECT_TRUE(world.physics.RayCastStatic(Hx::Vec3(0, 0, 5), Hx::Vec3(0, 0, -10), hit));
    EXPECT_FALSE(world.physics.RayCastStatic(Hx::Vec3(3, 0, 5), Hx::Vec3(0, 0, -10), hit));
    // This query is not held back by the tree's boxes and meets the plane where the ray crosses z
    // = 0, though the same ray missed just before.
    EXPECT_TRUE(world.physics.RayCastColliders(hit, Hx::Vec3(3, 0, 5), Hx::Vec3(0, 0, -10)));
    EXPECT_EQ(hit.collider, plane);
    EXPECT_EQ(hit.point, Hx::Vec3(3, 0, 0));
}

// The oriented box's level-layer entry holds only what differs from its blueprint.
TEST(Collider, OrientedBoxSavesOnlyItsOverrides)
{
    std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::parseXmlFromBuffer(
        "<Root><ColliderOrientedBox version=\"0\"><String name=\"Material\">Road</String>"
        "<Vector3 name=\"Size\"><Float value=\"1\"/><Float value=\"2\"/><Float value=\"3\"/></Vector3>"
        "</ColliderOrientedBox><Layer/><Bare/></Root>"));
    ASSERT_TRUE(map);
    // The nodes belong to the map; these are borrowed pointers, so the map has to outlive them.
    Hx::HexialValue* blueprint = map->getRoot()->findChildByTypeName("ColliderOrientedBox");
    Hx::HexialValue* layer = map->getRoot()->findChildByTypeName("Layer");
    Hx::HexialValue* bare = map->getRoot()->findChildByTypeName("Bare");
    ASSERT_TRUE(blueprint && layer && bare);

    // The middle rows bracket the tolerance: a size off by about 5e-7 counts as unchanged, one off
    // by 1e-5 is written.
    const struct
    {
        Hx::Vec3 size;
        const char* material;
        bool writesSize;
        bool writesMaterial;
    } cases[] = {
        {{1, 2, 3}, "Road", false, false},
        {{1, 2.0000005f, 3}, "Road", false, false},
        {{1, 2, 3.00001f}, "Road", true, false},
        {{1, 2, 3}, "Ice", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size.z);
        // All cases share one layer node, so what the case before wrote has to go first.
        layer->clearChildren();
        Vo::ColliderOrientedBox box;
        box.SetHalfExtents(c.size);
        box.SetMaterialName(c.material);
        box.VSaveToLevelLayer(layer, blueprint);
        // Starts at -1 because the expected version is 0; a value left untouched would otherwise
        // look like a good one.
        int version = -1;
        ASSERT_TRUE(Hx::HexialValue::getAttribute(layer, "version", version));
        EXPECT_EQ(version, 0);
        const Hx::HexialValue* size = layer->findChild("Size");
        ASSERT_EQ(size != nullptr, c.writesSize);
        if (size)
        {
            Hx::Vec3 written;
            ASSERT_TRUE(written.SerializeIn(size, false));
            // Compared exactly: the text form must keep enough digits to bring back 3.00001.
            EXPECT_EQ(written, c.size);
        }
        const Hx::HexialValue* material = layer->findChild("Material");
        ASSERT_EQ(material != nullptr, c.writesMaterial);
        if (material)
        {
            EXPECT_EQ(material->getText(), c.material);
        }
    }
    // A blueprint without the items never gets them overridden.
    Vo::ColliderOrientedBox box;
    box.SetHalfExtents(Hx::Vec3(9, 9, 9));
    box.SetMaterialName("Ice");
    box.VSaveToLevelLayer(layer, bare);
    // The last case above wrote no size, so a "Size" found here could only have come from this
    // save.
    EXPECT_EQ(layer->findChild("Size"), nullptr);
}

TEST(Collider, PropertiesComeFromBlueprints)
{
    TempFolder folder;
    // Without this setting in place before the blueprint is added, the factory would not be told
    // to read objects as XML.
    folder.Write("config/core_config.ini", "[Factory]\nObjectInFormat=xml\n");
    folder.Write(
        "Objects/physics.xml",
        "<GameObjectBlueprints><GameObjectBlueprint name=\"Crate\"><Components>"
        "<BodyRigid version=\"0\"><Boolean name=\"Is Kinematic\" value=\"1\"/>"
        "<Vector3 name=\"Drag\"><Float value=\"1\"/><Float value=\"2\"/><Float value=\"3\"/></Vector3>"
        "<Float name=\"Rotational Factor\" value=\"0.5\"/><Float name=\"Inverse Mass\" value=\"0.25\"/>"
        "<Vector3 name=\"Center Of Mass\"><Float value=\"0\"/><Float value=\"0\"/>"
        "<Float value=\"-0.5\"/></Vector3></BodyRigid>"
        "<ColliderOrientedBox version=\"0\"><String name=\"Material\">Road</String>"
        "<Vector3 name=\"Size\"><Float value=\"1\"/><Float value=\"2\"/><Float value=\"3\"/></Vector3>"
        "</ColliderOrientedBox>"
        "<ColliderSphere version=\"0\"><String name=\"Material\">Ice</String>"
        "<Float name=\"Radius\" value=\"4\"/></ColliderSphere>"
        "<ColliderGroundPlane version=\"0\"><String name=\"Material\">Ice</String></ColliderGroundPlane>"
        "<ColliderAlignedBox version=\"3\"><Vector3 name=\"Size\"><Float value=\"7\"/>"
        "<Float value=\"7\"/><Float value=\"7\"/></Vector3></ColliderAlignedBox>"
        "<CollisionInfoCollector version=\"0\"/>"
        "</Components></GameObjectBlueprint></GameObjectBlueprints>");
    PhysicsWorld world;
    Hx::ConfigFile config("core_config");
    config.SetSection("Factory");
    world.factory.VReadConfig(config);
    world.factory.AddBlueprint("Objects/physics.xml");
    Hx::GameObject* crate = world.factory.CreateObject("Crate");
    ASSERT_NE(crate, nullptr);
    crate->Initialize(0);

    auto* body = static_cast<Vo::BodyRigid*>(crate->GetComponent(Hx::CID_BodyRigid));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(body->GetDrag(), Hx::Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(body->GetRotationalFactor(), 0.5f);
    EXPECT_FLOAT_EQ(body->GetInverseMass(), 0.25f);
    EXPECT_EQ(body->GetCenterOfMass(), Hx::Vec3(0, 0, -0.5f));
    auto* box = static_cast<Vo::ColliderOrientedBox*>(crate->GetComponent(Hx::CID_ColliderOrientedBox));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMaterialName(), "Road");
    EXPECT_EQ(box->GetHalfExtents(), Hx::Vec3(1, 2, 3));
    auto* sphere = static_cast<Vo::ColliderSphere*>(crate->GetComponent(Hx::CID_ColliderSphere));
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere->GetRadius(), 4.0f);
    // The collector stands last in the blueprint, after the sphere, so the link between them must
    // not depend on the order of the components.
    EXPECT_EQ(sphere->GetCollector(), crate->GetComponent(Hx::CID_CollisionInfoCollector));
    // The plane reads nothing, not even its material; an unknown version reads nothing.
    auto* plane = static_cast<Vo::ColliderGroundPlane*>(crate->GetComponent(Hx::CID_ColliderGroundPlane));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetMaterialName(), "");
    auto* aligned = static_cast<Vo::ColliderAlignedBox*>(crate->GetComponent(Hx::CID_ColliderAlignedBox));
    ASSERT_NE(aligned, nullptr);
    // The blueprint's 7 is ignored along with its version, leaving the default extents of 1.
    EXPECT_EQ(aligned->GetHalfExtents(), Hx::Vec3(1, 1, 1));
    // Four colliders on one object, all kinematic because they share the body that the blueprint
    // flags so.
    EXPECT_EQ(world.physics.GetKinematicColliders().Count(), 4);
    EXPECT_EQ(world.physics.GetCollectors().Count(), 1);
}

} // namespace
