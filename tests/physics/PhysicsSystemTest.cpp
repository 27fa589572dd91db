#include "PhysicsWorld.h"

#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/messages/Message_System.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <vector>

namespace
{

struct DrawCounter : Hx::IDebugDraw
{
    int lines = 0;
    int points = 0;

    DrawCounter() { Hx::IDebugDraw::SetCurrent(this); }
    ~DrawCounter() override { Hx::IDebugDraw::SetCurrent(nullptr); }
    void VSetLineColor(const Hx::Vec3&) override {}
    void VDrawLine(const Hx::Vec3&, const Hx::Vec3&) override { ++lines; }
    void VSetShapeColor(const Hx::Vec3&) override {}
    void VDrawPoint(const Hx::Vec3&) override { ++points; }
};

TEST(PhysicsSystem, StartsWithTheDefaultStepAndGravity)
{
    PhysicsWorld world;
    EXPECT_STREQ(world.physics.VName(), "Physics");
    EXPECT_EQ(Vo::PhysicsManager_::GetInstance(), &world.physics);
    EXPECT_FLOAT_EQ(world.physics.fixedStep, 0.005f);
    EXPECT_FLOAT_EQ(world.physics.GetGravity(), 25.0f);
    EXPECT_FLOAT_EQ(world.physics.GetAccumulator(), 0.0f);
    EXPECT_FALSE(world.physics.IsDebugDrawing());
    EXPECT_FALSE(world.physics.IsSinglePassMode());
}

// The passes of a frame and the remainder carried to the next, in single precision.
TEST(PhysicsSystem, PassesAndCarriedRemainder)
{
    const struct
    {
        float before;
        float dt;
        int passes;
        float remainder;
    } cases[] = {
        {0.0f, 0.3f, 19, 0.0049999924f}, // clamped to 0.1: just short of a twentieth pass
        {0.004f, 0.3f, 20, 0.004f},      {0.004f, 0.0009f, 0, 0.0049f},
        {0.0f, 0.016f, 3, 0.001f},       {0.0f, 0.005f, 1, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dt);
        PhysicsWorld world;
        PassCounter* counter = world.Counter();
        if (c.before > 0.0f)
            world.physics.VUpdate(c.before);
        ASSERT_EQ(counter->passes, 0);
        world.physics.VUpdate(c.dt);
        EXPECT_EQ(counter->passes, c.passes);
        EXPECT_NEAR(world.physics.GetAccumulator(), c.remainder, 2e-7f);
        EXPECT_LT(world.physics.GetAccumulator(), 0.005f);
        EXPECT_FLOAT_EQ(counter->lastStep, c.passes ? 0.005f : 0.0f);
    }
    PhysicsWorld world;
    world.physics.VUpdate(0.3f);
    EXPECT_EQ(world.physics.GetAccumulator(), 0.0049999924f);
}

TEST(PhysicsSystem, FreeFallFollowsExplicitIntegration)
{
    PhysicsWorld world;
    PassCounter* counter = world.Counter();
    Vo::BodyRigid* ball = world.Ball(Hx::Vec3(3, 4, 500));
    Hx::Transform& transform = ball->GetOwner()->GetTransform();

    // position += velocity * h, then velocity -= g * h, pass by pass.
    double z = 500.0, v = 0.0;
    int integrated = 0;
    for (int frame = 0; frame < 120; ++frame)
    {
        world.physics.VUpdate(1.0f / 60.0f);
        for (; integrated < counter->passes; ++integrated)
        {
            z += v * 0.005;
            v -= 25.0 * 0.005;
        }
        ASSERT_NEAR(ball->GetPosition().z, z, 2e-3);
        ASSERT_NEAR(ball->GetLinearVelocity().z, v, 1e-3);
        EXPECT_FLOAT_EQ(ball->GetPosition().x, 3.0f);
        // The transform shows the pose between the last two passes.
        const double f = world.physics.GetAccumulator() / 0.005;
        const double previous = z - (v + 25.0 * 0.005) * 0.005;
        ASSERT_NEAR(transform.GetLocalPos().z, previous * (1.0 - f) + z * f, 2e-3);
    }
    EXPECT_NEAR(counter->passes, 400, 1);
    EXPECT_NEAR(ball->GetLinearVelocity().z, -50.0f, 1e-2f);
}

TEST(PhysicsSystem, PosesAreInterpolatedByTheRemainder)
{
    PhysicsWorld world;
    Hx::GameObject* object = world.Object(Hx::Vec3(0, 0, 10));
    Vo::BodyRigid* body = world.AddBody(object, 1.0f, true);
    object->Initialize(0);
    body->SetVelocity(Hx::Vec3(2, 0, 0));
    body->SetAngularVelocity(Hx::Vec3(0, 0, 1));
    const Hx::Transform& transform = object->GetTransform();

    world.physics.VUpdate(0.004f);
    world.physics.VUpdate(0.0009f);
    EXPECT_EQ(transform.GetLocalPos(), Hx::Vec3(0, 0, 10)) << "no pass yet";
    world.physics.VUpdate(0.0011f);
    // One pass ran (0.01 along x, 0.005 rad about z) and 0.001 s is left: f = 0.2.
    EXPECT_NEAR(world.physics.GetAccumulator(), 0.001f, 1e-7f);
    EXPECT_NEAR(transform.GetLocalPos().x, 0.002f, 1e-5f);
    world.physics.VUpdate(0.0039f);
    EXPECT_NEAR(world.physics.GetAccumulator() / 0.005f, 0.98f, 1e-4f);
    EXPECT_NEAR(transform.GetLocalPos().x, 0.0098f, 1e-5f);
    EXPECT_FLOAT_EQ(transform.GetLocalPos().z, 10.0f);
    // The orientation is blended the same way and made unit.
    const Hx::Quat q = Hx::Quat::FromMtx33(transform.GetOrient());
    EXPECT_NEAR(Hx::Quat::Length(q), 1.0f, 1e-5f);
    EXPECT_NEAR(2.0f * std::atan2(std::fabs(q.z), std::fabs(q.w)), 0.0049f, 1e-4f);

    // The replay recorder's view: t seconds back from the end of the simulated time.
    Hx::Vec3 position;
    Hx::Quat orientation;
    world.physics.GetInterpolatedState(body, 0.0f, position, orientation);
    EXPECT_NEAR(position.x, 0.0098f, 1e-5f);
    world.physics.GetInterpolatedState(body, world.physics.GetAccumulator(), position, orientation);
    EXPECT_NEAR(position.x, 0.0f, 1e-6f);
    EXPECT_EQ(orientation.w, body->GetSavedQuaternion().w);
}

TEST(PhysicsSystem, KinematicBodiesMoveOnlyByTheirOwnVelocities)
{
    PhysicsWorld world;
    world.Floor(0.0f);
    Hx::GameObject* object = world.Object(Hx::Vec3(0, 0, 0.5f));
    Vo::BodyRigid* pusher = world.AddBody(object, 1.0f, true);
    world.AddCollider<Vo::ColliderSphere>(object)->SetRadius(1.0f);
    object->Initialize(0);
    pusher->SetVelocity(Hx::Vec3(1, 0, 0));
    Vo::BodyRigid* ball = world.Ball(Hx::Vec3(2.2f, 0, 0.5f), 0.5f);

    EXPECT_EQ(world.physics.GetKinematicBodies().Count(), 1);
    EXPECT_EQ(world.physics.GetKinematicColliders().Count(), 1);
    world.physics.VUpdate(0.005f);
    EXPECT_NEAR(pusher->GetPosition().x, 0.005f, 1e-7f);
    world.Frames(60);
    // A second later it has gone one unit, never fallen and never been pushed back by the
    // floor it is sunk into or the ball it ran into; the ball was pushed.
    EXPECT_NEAR(pusher->GetPosition().x, 1.005f, 1e-4f);
    EXPECT_FLOAT_EQ(pusher->GetPosition().z, 0.5f);
    EXPECT_EQ(pusher->GetLinearVelocity(), Hx::Vec3(1, 0, 0));
    EXPECT_GT(ball->GetPosition().x, 2.3f);
}

TEST(PhysicsSystem, SwitchingTheKinematicFlagStoresUpNoGravity)
{
    // A second with the flag switched, then one pass with it switched back: gravity acts
    // only on a body whose flag is dynamic now, and one pass of it is 25 * 0.005.
    for (const bool joinedKinematic : {false, true})
    {
        SCOPED_TRACE(joinedKinematic ? "joined kinematic" : "joined dynamic");
        PhysicsWorld world;
        Hx::GameObject* object = world.Object(Hx::Vec3(0, 0, 10));
        Vo::BodyRigid* body = world.AddBody(object, 1.0f, joinedKinematic);
        object->Initialize(0);
        body->SetVelocity(Hx::Vec3(1, 0, 0));
        body->SetKinematic(!joinedKinematic);
        for (int pass = 0; pass < 200; ++pass)
            world.physics.VUpdate(0.005f);
        body->SetKinematic(joinedKinematic);
        world.physics.VUpdate(0.005f);
        EXPECT_EQ(body->GetLinearVelocity(), Hx::Vec3(1, 0, joinedKinematic ? 0.0f : -0.125f));
        EXPECT_FLOAT_EQ(body->GetPosition().z, 10.0f);
    }
}

TEST(PhysicsSystem, DeveloperPauseAndZeroFramesChangeNothing)
{
    PhysicsWorld world;
    world.Floor(0.0f);
    Hx::GameObject* object = world.Object(Hx::Vec3(0, 0, 0.95f));
    Vo::BodyRigid* ball = world.AddBody(object);
    world.AddCollider<Vo::ColliderSphere>(object);
    Vo::CollisionInfoCollector* collector = object->AddComponent<Vo::CollisionInfoCollector>();
    object->Initialize(0);

    world.physics.VUpdate(0.005f);
    ASSERT_EQ(collector->GetCount(), 1);
    const Hx::Vec3 position = ball->GetPosition();
    world.physics.VUpdate(0.0f);
    EXPECT_EQ(collector->GetCount(), 1) << "a paused frame keeps the records";
    EXPECT_EQ(ball->GetPosition(), position);

    world.states.SetActiveState(Hx::ActivationDevPause);
    world.Frames(10);
    EXPECT_EQ(ball->GetPosition(), position);
    EXPECT_EQ(collector->GetCount(), 1);
    world.states.SetActiveState(Hx::ActivationPlay);
    world.physics.VUpdate(0.005f);
    EXPECT_NE(ball->GetPosition(), position);
}

TEST(PhysicsSystem, SinglePassModeFreezesTheWorldAndDebugStepAdvancesOnePass)
{
    // One ordinary pass of a ball falling into a floor...
    Hx::Vec3 afterOnePass, velocityAfterOnePass;
    {
        PhysicsWorld running;
        running.Floor(0.0f);
        Vo::BodyRigid* twin = running.Ball(Hx::Vec3(0, 0, 0.9f));
        twin->SetVelocity(Hx::Vec3(1, 0, -2));
        running.physics.VUpdate(0.005f);
        afterOnePass = twin->GetPosition();
        velocityAfterOnePass = twin->GetLinearVelocity();
    }

    // ...and the same world in single-pass mode.
    PhysicsWorld frozen;
    frozen.Floor(0.0f);
    Vo::BodyRigid* ball = frozen.Ball(Hx::Vec3(0, 0, 0.9f));
    ball->SetVelocity(Hx::Vec3(1, 0, -2));
    PassCounter* counter = frozen.Counter();

    EXPECT_TRUE(frozen.physics.ToggleSinglePassMode());
    const Hx::Vec3 start = ball->GetPosition();
    frozen.Frames(5);
    EXPECT_EQ(ball->GetPosition(), start);
    EXPECT_EQ(ball->GetLinearVelocity(), Hx::Vec3(1, 0, -2)) << "SetVelocity also set the saved copy";
    EXPECT_EQ(frozen.physics.GetContacts().size(), 1u) << "the contacts stay in view";
    EXPECT_FLOAT_EQ(frozen.physics.GetAccumulator(), 0.0f);
    EXPECT_EQ(counter->passes, 5);

    frozen.physics.DebugStep();
    EXPECT_EQ(counter->passes, 6);
    EXPECT_EQ(ball->GetPosition(), afterOnePass);
    EXPECT_EQ(ball->GetLinearVelocity(), velocityAfterOnePass);
    EXPECT_GT(ball->GetLinearVelocity().z, -2.0f) << "the contact was resolved";

    // Outside single-pass mode the step does nothing.
    EXPECT_FALSE(frozen.physics.ToggleSinglePassMode());
    const Hx::Vec3 now = ball->GetPosition();
    frozen.physics.DebugStep();
    EXPECT_EQ(ball->GetPosition(), now);
}

TEST(PhysicsSystem, DebugDrawingDrawsBodiesCollidersAndContacts)
{
    PhysicsWorld world;
    DrawCounter draw;
    world.Floor(0.0f);
    world.Ball(Hx::Vec3(0, 0, 0.95f));
    world.physics.VUpdate(0.005f);
    EXPECT_EQ(draw.lines, 0);
    EXPECT_EQ(draw.points, 0);
    world.physics.SetDebugDrawing(true);
    world.physics.VUpdate(0.005f);
    // The body's axes and point; the ball's three circles and its box; the floor's edges;
    // the contact's two lines and two points.
    EXPECT_EQ(draw.lines, 3 + 36 + 12 + 12 + 2);
    EXPECT_EQ(draw.points, 1 + 2);
}

// Contacts are checked as they come in. One that is not finite is reported and dropped, so
// that no body takes a non-number from it; each check reports its first failure only, since
// it could fail in every pass.
TEST(PhysicsSystem, ContactChecksReportOnceAndKeepNonNumbersOut)
{
    PhysicsWorld world;
    Vo::BodyRigid* ball = world.Ball(Hx::Vec3(0, 0, 5));
    Vo::ColliderAbstract* sphere = Vo::FindObjectCollider(ball->GetOwner());
    const float nan = std::nanf("");
    const struct
    {
        Hx::Vec3 normal;
        Hx::Vec3 point;
        const char* report;
        bool kept;
    } cases[] = {
        {{0, 0, 2}, {}, "Non-Normalized Normal", true},
        {{0, 0, 0}, {}, "Zero Vec for Normal", true},
        {{nan, 0, 1}, {}, "Non-Real Normal", false},
        {{0, 0, 1}, {0, nan, 0}, "Non-Real Intersect Pos", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.report);
        Vo::CollisionInfo contact;
        contact.a = contact.b = sphere;
        contact.normal = c.normal;
        contact.pointOnA = contact.pointOnB = c.point;
        const size_t before = world.physics.GetContacts().size();
        testing::internal::CaptureStderr();
        world.physics.AddContact(contact);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.report), std::string::npos);
        testing::internal::CaptureStderr();
        world.physics.AddContact(contact);
        EXPECT_EQ(testing::internal::GetCapturedStderr().find(c.report), std::string::npos)
            << "reported once";
        EXPECT_EQ(world.physics.GetContacts().size(), before + (c.kept ? 2u : 0u));
    }
    world.physics.VUpdate(0.005f);
    EXPECT_TRUE(IsFiniteVec(ball->GetPosition()));
}

TEST(PhysicsSystem, ABodyLeavesTheListItJoinedWhateverItsFlagSaysNow)
{
    PhysicsWorld world;
    Hx::GameObject* object = world.Object(Hx::Vec3());
    Vo::BodyRigid* body = world.AddBody(object, 1.0f, true);
    world.AddCollider<Vo::ColliderSphere>(object);
    object->Initialize(0);
    Vo::BodyRigid* other = world.Ball(Hx::Vec3(10, 0, 0));
    ASSERT_EQ(world.physics.GetKinematicBodies().Count(), 1);
    ASSERT_EQ(world.physics.GetDynamicBodies().Count(), 1);

    body->SetKinematic(false);
    world.physics.VUpdate(0.005f);
    // Still kinematic to the system: no gravity until it joins again.
    EXPECT_EQ(body->GetPosition(), Hx::Vec3());
    EXPECT_EQ(world.physics.GetKinematicColliders().Count(), 1);

    object->Sleep();
    EXPECT_EQ(world.physics.GetKinematicBodies().Count(), 0);
    EXPECT_EQ(world.physics.GetDynamicBodies().Count(), 1);
    EXPECT_EQ(world.physics.GetKinematicColliders().Count(), 0);
    EXPECT_EQ(world.physics.GetKinematicTree().GetCount(), 0u);
    EXPECT_EQ(*world.physics.GetDynamicBodies().begin(), other);

    // Waking joins by the flag as it is now.
    object->Awake();
    EXPECT_EQ(world.physics.GetDynamicBodies().Count(), 2);
    EXPECT_EQ(world.physics.GetDynamicColliders().Count(), 2);
    object->Sleep();
    object->Sleep();
    EXPECT_EQ(world.physics.GetDynamicBodies().Count(), 1);
    EXPECT_EQ(world.physics.GetDynamicColliders().Count(), 1);
}

TEST(PhysicsSystem, LayerAndCollideMasksDecidePairing)
{
    const struct
    {
        const char* first;
        const char* second;
        bool paired;
    } cases[] = {
        {"L1C2", "L2C0", true},  // the first collides with the second's layer
        {"L2C0", "L1C2", true},  // either order
        {"L1C1", "L2C2", false}, // neither is interested in the other
        {"None", "L1C1", false}, {"Default", "L1C0", true}, {"L2C0", "L2C0", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        PhysicsWorld world;
        world.LoadMaterials(Material("L1C2", 0.3f, 0.5f, "1", "01") +
                            Material("L2C0", 0.3f, 0.5f, "01", "0") + Material("L1C1", 0.3f, 0.5f, "1", "1") +
                            Material("L2C2", 0.3f, 0.5f, "01", "01") +
                            Material("L1C0", 0.3f, 0.5f, "1", "0") + Material("None", 0.3f, 0.5f, "0", "0"));
        world.physics.SetGravity(0.0f);
        world.Ball(Hx::Vec3(0, 0, 0), 1.0f, c.first);
        world.Ball(Hx::Vec3(1, 0, 0), 1.0f, c.second);
        world.physics.VUpdate(0.005f);
        EXPECT_EQ(world.physics.GetContacts().size(), c.paired ? 1u : 0u);
    }
}

TEST(PhysicsSystem, StaticAndKinematicCollidersNeverMeetEachOther)
{
    PhysicsWorld world;
    world.Floor(0.0f);
    world.Floor(0.5f);
    Hx::GameObject* object = world.Object(Hx::Vec3(0, 0, 0));
    world.AddBody(object, 1.0f, true);
    world.AddCollider<Vo::ColliderSphere>(object);
    object->Initialize(0);
    Hx::GameObject* second = world.Object(Hx::Vec3(0.5f, 0, 0));
    world.AddBody(second, 1.0f, true);
    world.AddCollider<Vo::ColliderSphere>(second);
    second->Initialize(0);
    world.Frames(3);
    EXPECT_TRUE(world.physics.GetContacts().empty());

    // A lone dynamic collider has no pair of its own but meets them all.
    world.Ball(Hx::Vec3(0, 0, 0.2f));
    world.physics.VUpdate(0.005f);
    EXPECT_EQ(world.physics.GetContacts().size(), 4u);
}

TEST(PhysicsSystem, RayCastsTakeTheNearestHitAndTheEarlierTreeOnATie)
{
    PhysicsWorld world;
    world.LoadMaterials(Material("None", 0.3f, 0.5f, "0", "0"));
    // A static and a kinematic box whose near faces are both at x = 4.
    Hx::GameObject* wall = world.Object(Hx::Vec3(5, 0, 0));
    Vo::ColliderAlignedBox* staticBox = world.AddCollider<Vo::ColliderAlignedBox>(wall);
    wall->Initialize(0);
    Hx::GameObject* door = world.Object(Hx::Vec3(4.5f, 3, 0));
    world.AddBody(door, 1.0f, true);
    Vo::ColliderAlignedBox* kinematicBox = world.AddCollider<Vo::ColliderAlignedBox>(door);
    kinematicBox->SetHalfExtents(Hx::Vec3(0.5f, 3.0f, 1.0f));
    door->Initialize(0);
    Hx::GameObject* ghost = world.Object(Hx::Vec3(2, -0.5f, 0));
    Vo::ColliderSphere* unseen = world.AddCollider<Vo::ColliderSphere>(ghost, "None");
    unseen->SetRadius(0.5f);
    ghost->Initialize(0);
    world.physics.RebuildStaticColliders();

    Vo::RayCastHit hit;
    const Hx::Vec3 origin(0, 0.5f, 0), delta(10, 0, 0);
    ASSERT_TRUE(world.physics.RayCast(origin, delta, nullptr, hit));
    EXPECT_EQ(hit.collider, kinematicBox);
    EXPECT_FLOAT_EQ(hit.t, 0.4f);
    EXPECT_EQ(hit.normal, Hx::Vec3(-1, 0, 0));
    EXPECT_EQ(hit.point, Hx::Vec3(4, 0.5f, 0));
    ASSERT_TRUE(world.physics.RayCast(origin, delta, kinematicBox, hit));
    EXPECT_EQ(hit.collider, staticBox);
    ASSERT_TRUE(world.physics.RayCastStatic(origin, delta, hit));
    EXPECT_EQ(hit.collider, staticBox);
    ASSERT_TRUE(world.physics.RayCastNoDynamic(origin, delta, nullptr, hit));
    EXPECT_EQ(hit.collider, kinematicBox);

    // Ends short of everything: no hit, the record untouched. A hit exactly at the end of
    // the segment is no hit either.
    hit = Vo::RayCastHit();
    EXPECT_FALSE(world.physics.RayCast(origin, Hx::Vec3(3, 0, 0), nullptr, hit));
    EXPECT_FALSE(world.physics.RayCast(origin, Hx::Vec3(4, 0, 0), nullptr, hit));
    EXPECT_EQ(hit.collider, nullptr);

    // The layerless sphere in the way is passed by both kinds of cast.
    ASSERT_TRUE(world.physics.RayCastColliders(hit, Hx::Vec3(0, -0.5f, 0), delta));
    EXPECT_EQ(hit.collider, staticBox);
    EXPECT_FLOAT_EQ(hit.t, 0.4f);
    ASSERT_TRUE(world.physics.RayCast(Hx::Vec3(0, -0.5f, 0), delta, nullptr, hit));
    EXPECT_EQ(hit.collider, staticBox);
}

// A car's wheels gather the moving colliders around them once and cast among them: each ray
// must find what RayCast finds, whichever tree holds it, the caster's own collider passed over.
TEST(PhysicsSystem, RaysCastAmongGatheredCollidersHitWhatRayCastHits)
{
    PhysicsWorld world;
    world.LoadMaterials(Material("None", 0.3f, 0.5f, "0", "0"));
    Hx::GameObject* wall = world.Object(Hx::Vec3(5, 0, 0));
    world.AddCollider<Vo::ColliderAlignedBox>(wall);
    wall->Initialize(0);
    Hx::GameObject* door = world.Object(Hx::Vec3(4.5f, 3, 0));
    world.AddBody(door, 1.0f, true);
    world.AddCollider<Vo::ColliderAlignedBox>(door)->SetHalfExtents(Hx::Vec3(0.5f, 3.0f, 1.0f));
    door->Initialize(0);
    Hx::GameObject* crate = world.Object(Hx::Vec3(2, -3, 0));
    world.AddBody(crate, 1.0f, false);
    world.AddCollider<Vo::ColliderAlignedBox>(crate);
    crate->Initialize(0);
    Hx::GameObject* self = world.Object(Hx::Vec3(0, -3, 0));
    world.AddBody(self, 1.0f, false);
    Vo::ColliderAlignedBox* own = world.AddCollider<Vo::ColliderAlignedBox>(self);
    self->Initialize(0);
    Hx::GameObject* ghost = world.Object(Hx::Vec3(2, -0.5f, 0));
    world.AddCollider<Vo::ColliderSphere>(ghost, "None")->SetRadius(0.5f);
    ghost->Initialize(0);
    world.physics.RebuildStaticColliders();

    const struct
    {
        Hx::Vec3 origin, delta;
    } rays[] = {
        {Hx::Vec3(0, 0.5f, 0), Hx::Vec3(10, 0, 0)},  // the kinematic door ties the wall and wins
        {Hx::Vec3(0, -0.5f, 0), Hx::Vec3(10, 0, 0)}, // past the layerless sphere to the wall
        {Hx::Vec3(0, -3, 0), Hx::Vec3(10, 0, 0)},    // out of its own box into the crate
        {Hx::Vec3(2, -3, 3), Hx::Vec3(0, 0, -5)},    // down onto the crate
        {Hx::Vec3(0, 0.5f, 0), Hx::Vec3(3, 0, 0)},   // short of everything
        {Hx::Vec3(0, 8, 0), Hx::Vec3(0, 0, -1)},     // nothing near
    };
    Vo::PhysicsManager_::MovingColliders nearby;
    for (const auto& ray : rays)
    {
        const Hx::Vec3 end = ray.origin + ray.delta;
        for (const Hx::AABB& box : {Hx::AABB{Min(ray.origin, end), Max(ray.origin, end)},
                                    Hx::AABB{Hx::Vec3(-1, -4, -3), Hx::Vec3(10, 9, 3)}})
        {
            world.physics.GatherMovingColliders(box, nearby);
            Vo::RayCastHit expected, hit;
            const bool hits = world.physics.RayCast(ray.origin, ray.delta, own, expected);
            ASSERT_EQ(world.physics.RayCastAmong(nearby, ray.origin, ray.delta, own, hit), hits);
            EXPECT_EQ(hit.collider, expected.collider);
            EXPECT_EQ(hit.t, expected.t);
            EXPECT_EQ(hit.normal, expected.normal);
        }
    }
    // The crate's ray found it through the gathered list, not by accident of an empty one.
    world.physics.GatherMovingColliders(Hx::AABB{Hx::Vec3(-1, -4, -3), Hx::Vec3(10, 9, 3)}, nearby);
    EXPECT_EQ(nearby.kinematic.size(), 1u);
    EXPECT_EQ(nearby.dynamic.size(), 2u);
}

TEST(PhysicsSystem, ClearingTheStaticTreeLetsItsCollidersGoQuietly)
{
    PhysicsWorld world;
    Vo::ColliderAlignedBox* floor = world.Floor(0.0f);
    world.physics.ClearStaticTree();
    EXPECT_TRUE(world.physics.GetStaticTree().IsEmpty());
    Vo::ColliderAlignedBox* next = world.Floor(5.0f);
    world.physics.RebuildStaticColliders();
    EXPECT_EQ(world.physics.GetStaticTree().GetCount(), 1u);

    testing::internal::CaptureStderr();
    floor->GetOwner()->Destroy();
    next->GetOwner()->Destroy();
    world.factory.VUpdate(0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(world.physics.GetStaticColliders().Count(), 0);
    EXPECT_TRUE(world.physics.GetStaticTree().IsEmpty());
}

} // namespace
