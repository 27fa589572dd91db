#include "PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

// How far the shape's lowest point sinks below the floor's top at z = 0.
float Sunk(const Vo::BodyRigid* body, float halfHeight)
{
    return halfHeight - body->GetPosition().z;
}

TEST(ContactScenario, ABoxAndASphereComeToRestWithinTheSlop)
{
    PhysicsWorld world;
    world.Floor(0.0f);
    Vo::BodyRigid* crate = world.Crate(Hx::Vec3(0, 0, 2), Hx::Vec3(0.5f));
    Vo::BodyRigid* ball = world.Ball(Hx::Vec3(3, 0, 3), 0.5f);
    world.Frames(180);
    // At rest the bodies still jitter by a pass's worth of gravity, as one impulse sweep per
    // pass leaves them; they stay put within a few thousandths, inside the slop.
    float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
    for (int frame = 0; frame < 60; ++frame)
    {
        world.physics.VUpdate(1.0f / 60.0f);
        int i = 0;
        for (const Vo::BodyRigid* body : {crate, ball})
        {
            low[i] = std::min(low[i], body->GetPosition().z);
            high[i] = std::max(high[i], body->GetPosition().z);
            EXPECT_LT(body->GetLinearVelocity().Length(), 0.15f);
            EXPECT_LE(Sunk(body, 0.5f), 0.021f);
            EXPECT_GE(Sunk(body, 0.5f), -0.005f);
            ++i;
        }
    }
    EXPECT_LT(high[0] - low[0], 0.005f);
    EXPECT_LT(high[1] - low[1], 0.005f);
    EXPECT_NEAR(crate->GetOrientation().GetColumn(2).z, 1.0f, 1e-4f);
    EXPECT_NEAR(crate->GetPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(ball->GetPosition().x, 3.0f, 1e-3f);
}

// Kept as it was built: one impulse sweep per pass, no iterations. A resting body keeps
// bouncing by the restitution of each pass's gravity, a little, for ever.
TEST(ContactScenario, OneSweepPerPassLeavesARestingBodyJittering)
{
    PhysicsWorld world;
    world.Floor(0.0f);
    Vo::BodyRigid* ball = world.Ball(Hx::Vec3(0, 0, 0.5f), 0.5f);
    world.Frames(120);
    float largest = 0.0f;
    for (int pass = 0; pass < 100; ++pass)
    {
        world.physics.VUpdate(0.005f);
        EXPECT_LE(world.physics.GetContacts().size(), 1u);
        EXPECT_LE(Sunk(ball, 0.5f), 0.021f);
        largest = std::max(largest, std::fabs(ball->GetLinearVelocity().z));
    }
    EXPECT_GT(largest, 0.01f);
    EXPECT_LT(largest, 0.2f);
}

// A dropped ball rises again to the height times the square of the restitution, the
// smaller of the two sides'.
TEST(ContactScenario, BounceHeightFollowsTheRestitution)
{
    const struct
    {
        const char* ball;
        const char* floor;
        float restitution;
    } cases[] = {
        {"Rubber", "Rubber", 0.9f}, {"Rubber", "", 0.3f}, {"", "Rubber", 0.3f}, {"Ice", "Rubber", 0.05f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.ball) + " on " + c.floor);
        PhysicsWorld world;
        world.Floor(0.0f, c.floor);
        const float drop = 4.0f;
        Vo::BodyRigid* ball = world.Ball(Hx::Vec3(0, 0, 0.5f + drop), 0.5f, c.ball);
        bool bounced = false;
        float apex = 0.0f;
        for (int pass = 0; pass < 800; ++pass)
        {
            world.physics.VUpdate(0.005f);
            const float vz = ball->GetLinearVelocity().z;
            if (!bounced)
                bounced = vz > 0.0f;
            else if (vz <= 0.0f)
            {
                apex = -Sunk(ball, 0.5f);
                break;
            }
        }
        ASSERT_TRUE(bounced);
        EXPECT_NEAR(apex / drop, c.restitution * c.restitution, 0.02f);
    }
}

// A box pushed along a floor stops after v^2 / (2 mu g), with mu the larger friction.
TEST(ContactScenario, FrictionStopsASlideWhereMuPredicts)
{
    const struct
    {
        const char* material;
        float friction;
        float speed;
    } cases[] = {{"Road", 0.9f, 6.0f}, {"Ice", 0.02f, 1.0f}, {"", 0.5f, 4.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.material);
        PhysicsWorld world;
        world.Floor(0.0f, c.material);
        // An aligned box never turns, so it slides without tipping.
        Hx::GameObject* object = world.Object(Hx::Vec3(0, 0, 0.49f));
        Vo::BodyRigid* body = world.AddBody(object);
        world.AddCollider<Vo::ColliderAlignedBox>(object, c.material)->SetHalfExtents(Hx::Vec3(0.5f));
        object->Initialize(0);
        body->SetVelocity(Hx::Vec3(c.speed, 0, 0));

        int frames = 0;
        while (body->GetLinearVelocity().x > 1e-4f && frames < 1200)
        {
            world.physics.VUpdate(1.0f / 60.0f);
            ++frames;
        }
        const float predicted = c.speed * c.speed / (2.0f * c.friction * 25.0f);
        EXPECT_NEAR(body->GetPosition().x, predicted, 0.05f * predicted + 0.02f);
        EXPECT_NEAR(frames / 60.0f, c.speed / (c.friction * 25.0f),
                    0.05f * c.speed / (c.friction * 25.0f) + 0.05f);
    }
}

TEST(ContactScenario, TheCollectorReportsWhatItsObjectTouched)
{
    PhysicsWorld world;
    Vo::ColliderAlignedBox* floor = world.Floor(0.0f);
    Hx::GameObject* object = world.Object(Hx::Vec3(0, 0, 3));
    Vo::BodyRigid* body = world.AddBody(object);
    Vo::ColliderSphere* sphere = world.AddCollider<Vo::ColliderSphere>(object);
    sphere->SetRadius(0.5f);
    Vo::CollisionInfoCollector* collector = object->AddComponent<Vo::CollisionInfoCollector>();
    object->Initialize(0);
    ASSERT_EQ(sphere->GetCollector(), collector);

    Hx::Vec3 before;
    int frames = 0;
    while (collector->GetCount() == 0 && frames++ < 120)
    {
        before = body->GetLinearVelocity();
        world.physics.VUpdate(1.0f / 60.0f);
    }
    ASSERT_GT(collector->GetCount(), 0);
    const Vo::CollectedCollision& first = *collector->GetRecord(0);
    EXPECT_EQ(first.other, floor);
    // From the floor toward the ball; the floor's point velocity minus the ball's.
    EXPECT_EQ(first.normal, Hx::Vec3(0, 0, 1));
    EXPECT_NEAR(first.point.z, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(first.point.x, 0.0f);
    const float impact = first.normal.Dot(first.relativeVelocity);
    EXPECT_GT(impact, -before.z);
    EXPECT_NEAR(impact, std::sqrt(2.0f * 25.0f * 2.5f), 0.2f);
    EXPECT_EQ(first.linearVelocity, -first.relativeVelocity) << "the velocity before the response";
    EXPECT_EQ(collector->GetRecord(collector->GetCount()), nullptr);
    EXPECT_EQ(collector->GetRecord(-1), nullptr);

    // Sleeping and waking leave it linked once.
    object->Sleep();
    EXPECT_EQ(world.physics.GetCollectors().Count(), 0);
    object->Awake();
    object->Awake();
    EXPECT_EQ(world.physics.GetCollectors().Count(), 1);
}

// Resting without restitution, a body touches in every pass: a frame of three passes records
// the contact three times, and a frame holds only its own passes' records.
TEST(ContactScenario, ARestingContactIsRecordedOncePerPass)
{
    PhysicsWorld world;
    world.LoadMaterials(Material("Clay", 0.0f, 0.5f));
    world.Floor(0.0f, "Clay");
    Hx::GameObject* object = world.Object(Hx::Vec3(0, 0, 0.49f));
    world.AddBody(object);
    world.AddCollider<Vo::ColliderSphere>(object, "Clay")->SetRadius(0.5f);
    Vo::CollisionInfoCollector* collector = object->AddComponent<Vo::CollisionInfoCollector>();
    object->Initialize(0);
    PassCounter* counter = world.Counter();
    for (int frame = 0; frame < 20; ++frame)
    {
        const int before = counter->passes;
        world.physics.VUpdate(1.0f / 60.0f);
        EXPECT_EQ(collector->GetCount(), counter->passes - before);
    }
    world.physics.VUpdate(0.015f - world.physics.GetAccumulator());
    EXPECT_EQ(collector->GetCount(), 3);
}

TEST(ContactScenario, ACollectorHearsFromEveryColliderOfItsObject)
{
    PhysicsWorld world;
    Vo::ColliderAlignedBox* floor = world.Floor(0.0f);
    Hx::GameObject* object = world.Object(Hx::Vec3(0, 0, 0.49f));
    world.AddBody(object);
    Vo::ColliderSphere* sphere = world.AddCollider<Vo::ColliderSphere>(object);
    sphere->SetRadius(0.5f);
    Vo::ColliderAlignedBox* box = world.AddCollider<Vo::ColliderAlignedBox>(object);
    box->SetHalfExtents(Hx::Vec3(0.5f));
    Vo::CollisionInfoCollector* collector = object->AddComponent<Vo::CollisionInfoCollector>();
    object->Initialize(0);

    world.physics.VUpdate(0.005f);
    // Both meet the floor; and the two meet each other, which gives a record for each side.
    int fromFloor = 0, fromSphere = 0, fromBox = 0;
    for (const Vo::CollectedCollision& record : collector->GetRecords())
    {
        fromFloor += record.other == floor;
        fromSphere += record.other == sphere;
        fromBox += record.other == box;
    }
    EXPECT_EQ(fromFloor, 2);
    EXPECT_EQ(fromSphere, 1);
    EXPECT_EQ(fromBox, 1);
}

// A crate lies with its bottom edge across a ridge, 0.05 deep: both boxes are turned 45 degrees
// about x and the crate 10 degrees about z besides, so their x axes are nearly parallel while
// the two edges meet along the vertical. One pass pushes the crate straight up, not sideways
// off the ridge's slanted face.
TEST(ContactScenario, ACrateAcrossARidgeIsPushedOutUpwards)
{
    PhysicsWorld world;
    const Hx::Mtx33 ridgeTurn = Hx::Mtx33::RotateX(Hx::Pi / 4);
    Hx::GameObject* ridge = world.Object(Hx::Vec3());
    ridge->GetTransform().SetOrient(ridgeTurn);
    world.AddCollider<Vo::ColliderOrientedBox>(ridge)->SetHalfExtents(Hx::Vec3(1.0f));
    ridge->Initialize(0);
    const Hx::Vec3 start(0, 0, 2 * std::sqrt(2.0f) - 0.05f);
    Hx::GameObject* object = world.Object(start);
    object->GetTransform().SetOrient(Hx::Mtx33::RotateZ(Hx::Pi / 18) * ridgeTurn);
    Vo::BodyRigid* crate = world.AddBody(object);
    world.AddCollider<Vo::ColliderOrientedBox>(object)->SetHalfExtents(Hx::Vec3(1.0f));
    object->Initialize(0);

    world.physics.VUpdate(0.005f);
    ASSERT_EQ(world.physics.GetContacts().size(), 1u);
    const Vo::CollisionInfo& contact = world.physics.GetContacts()[0];
    EXPECT_NEAR(std::fabs(contact.normal.z), 1.0f, 1e-5f);
    EXPECT_NEAR(contact.depth, 0.05f, 1e-3f);
    const Hx::Vec3 moved = crate->GetPosition() - start;
    EXPECT_GT(moved.z, 0.0f);
    EXPECT_LT(std::hypot(moved.x, moved.y), 1e-5f);
    EXPECT_LT(std::hypot(crate->GetLinearVelocity().x, crate->GetLinearVelocity().y), 1e-5f);
}

// A long run of a heap of every kind in a walled pit: nothing turns into a non-number and no
// check fails.
TEST(ContactScenario, APileSoaksTenThousandFramesWithoutFault)
{
    PhysicsWorld world;
    world.Floor(0.0f, "", 20.0f);
    Hx::GameObject* ground = world.Object(Hx::Vec3());
    world.AddCollider<Vo::ColliderGroundPlane>(ground);
    ground->Initialize(0);
    const Hx::Vec3 walls[][2] = {
        {{-4, 0, 5}, {1, 4, 5}}, {{4, 0, 5}, {1, 4, 5}}, {{0, -4, 5}, {4, 1, 5}}, {{0, 4, 5}, {4, 1, 5}}};
    for (const auto& wall : walls)
    {
        Hx::GameObject* object = world.Object(wall[0]);
        world.AddCollider<Vo::ColliderAlignedBox>(object)->SetHalfExtents(wall[1]);
        object->Initialize(0);
    }
    world.physics.RebuildStaticColliders();

    std::vector<Vo::BodyRigid*> bodies;
    for (int i = 0; i < 36; ++i)
    {
        const Hx::Vec3 at(static_cast<float>(i % 3) * 1.5f - 1.5f,
                          static_cast<float>(i / 3 % 3) * 1.5f - 1.5f,
                          1.0f + static_cast<float>(i / 9) * 1.5f);
        if (i % 3 == 0)
            bodies.push_back(world.Ball(at, 0.6f, i % 2 ? "Rubber" : ""));
        else if (i % 3 == 1)
            bodies.push_back(world.Crate(at, Hx::Vec3(0.6f, 0.4f, 0.5f), i % 2 ? "Ice" : ""));
        else
        {
            Hx::GameObject* object = world.Object(at);
            bodies.push_back(world.AddBody(object));
            world.AddCollider<Vo::ColliderAlignedBox>(object, "Road")->SetHalfExtents(Hx::Vec3(0.5f));
            object->Initialize(0);
        }
        bodies.back()->SetAngularVelocity(Hx::Vec3(0.3f * static_cast<float>(i % 5), 0.2f, -0.1f));
    }

    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 10000; ++frame)
    {
        world.physics.VUpdate(1.0f / 60.0f);
        if (frame % 500 != 0)
            continue;
        for (const Vo::BodyRigid* body : bodies)
            ASSERT_TRUE(IsFiniteVec(body->GetPosition()) && IsFiniteVec(body->GetLinearVelocity()) &&
                        IsFiniteVec(body->GetAngularVelocity()))
                << "frame " << frame;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const Vo::BodyRigid* body : bodies)
    {
        ASSERT_TRUE(IsFiniteVec(body->GetPosition()) && IsFiniteVec(body->GetLinearVelocity()));
        EXPECT_GT(body->GetPosition().z, 0.0f);
        EXPECT_LT(std::fabs(body->GetPosition().x), 3.0f);
        EXPECT_LT(std::fabs(body->GetPosition().y), 3.0f);
        EXPECT_LT(body->GetLinearVelocity().Length(), 2.0f);
    }
}

} // namespace
