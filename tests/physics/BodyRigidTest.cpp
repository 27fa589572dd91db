/*
 * Checks how a rigid body moves, spins, takes impulses and hands its pose to its object's
 * transform, against values that can be worked out by hand. Some tests step the whole world
 * through physics.VUpdate, where gravity, drag and spin decay act; others call the body's own
 * Integrate, which advances the pose from the velocities without that decay. Where a test
 * assembles the object itself, it calls Initialize after adding the body and before stepping it or
 * reading its pose. Each test builds its own world or bare body, so no state carries over.
 */
#include "LabelVisitor.h"
#include "PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(BodyRigid, DragSlowsUpToAStop)
{
    PhysicsWorld world;
    Vo::BodyRigid* free = world.Ball(Hx::Vec3(0, 0, 100));
    free->SetVelocity(Hx::Vec3(3, 0, 0));
    // 1000 units of constant drag take 5 units per second off in every pass: a body slower
    // than that stops at once and then does not even fall, since each pass's gravity is
    // taken off again before the position moves.
    Vo::BodyRigid* stuck = world.Ball(Hx::Vec3(10, 0, 100));
    stuck->SetDrag(Hx::Vec3(1000, 0, 0));
    stuck->SetVelocity(Hx::Vec3(3, 0, 0));

    world.physics.VUpdate(0.005f);
    EXPECT_EQ(stuck->GetLinearVelocity(), Hx::Vec3());
    // The first pass still moves the body at its starting speed, 3 * 0.005 = 0.015, though its
    // velocity reads zero afterwards. The same value after the further frames shows that it never
    // starts again.
    EXPECT_NEAR(stuck->GetPosition().x, 10.015f, 1e-5f);
    world.Frames(30);
    EXPECT_NEAR(stuck->GetPosition().x, 10.015f, 1e-5f);
    EXPECT_FLOAT_EQ(stuck->GetPosition().z, 100.0f);
    // No drag was set on this body, so its sideways speed stays whole: linear motion has no decay
    // of its own, unlike spin.
    EXPECT_FLOAT_EQ(free->GetLinearVelocity().x, 3.0f);
}

TEST(BodyRigid, SpinDecaysByAFixedFactorPerPass)
{
    PhysicsWorld world;
    world.physics.SetGravity(0.0f);
    Vo::BodyRigid* ball = world.Ball(Hx::Vec3());
    ball->SetAngularVelocity(Hx::Vec3(0, 0, 10));
    for (int i = 0; i < 200; ++i)
        world.physics.VUpdate(0.005f);
    EXPECT_NEAR(ball->GetAngularVelocity().z, 10.0f * std::pow(0.995f, 200.0f), 1e-3f);
    // The literal pins the per-pass factor: a smooth decay over the same second would give 10 / e
    // = 3.679, outside the tolerance.
    EXPECT_NEAR(ball->GetAngularVelocity().z, 3.670f, 1e-3f);
}

TEST(BodyRigid, TurnsAboutItsCentreOfMass)
{
    PhysicsWorld world;
    Hx::GameObject* object = world.Object(Hx::Vec3(2, 3, 4));
    Vo::BodyRigid* body = world.AddBody(object, 1.0f, true);
    body->SetCenterOfMass(Hx::Vec3(1, 0, 0));
    object->Initialize(0);
    EXPECT_EQ(body->GetWorldCenterOfMass(), Hx::Vec3(3, 3, 4));
    // Pi radians per second over 200 steps of 0.005 s is one second, hence half a turn. The origin
    // goes from x = 2 to x = 4 around the centre at x = 3.
    body->SetAngularVelocity(Hx::Vec3(0, 0, Hx::Pi));
    // Half a turn: the origin has swung to the other side of the centre of mass.
    for (int i = 0; i < 200; ++i)
        body->Integrate(0.005f);
    EXPECT_EQ(body->GetWorldCenterOfMass(), Hx::Vec3(3, 3, 4));
    EXPECT_NEAR(body->GetPosition().x, 4.0f, 1e-3f);
    EXPECT_NEAR(body->GetPosition().y, 3.0f, 1e-3f);
    EXPECT_NEAR((body->GetPosition() - body->GetWorldCenterOfMass()).Length(), 1.0f, 1e-4f);
    // The transform collects the rotation of the frame.
    EXPECT_NEAR(object->GetTransform().GetRotation().z, Hx::Pi, 1e-4f);
}

TEST(BodyRigid, InterpolationShowsTheSavedAndTheCurrentPoseAtItsEnds)
{
    PhysicsWorld world;
    Hx::GameObject* object = world.Object(Hx::Vec3(0, 0, 1));
    Vo::BodyRigid* body = world.AddBody(object, 1.0f, true);
    object->Initialize(0);
    body->SetVelocity(Hx::Vec3(0, 10, 0));
    body->SetAngularVelocity(Hx::Vec3(1, 0, 0));
    // The pose must be saved before the step, as it is what a blend of 0 shows; saved later, both
    // ends would be the moved pose.
    body->SaveState();
    body->Integrate(0.1f);

    const Hx::Transform& transform = object->GetTransform();
    body->Interpolate(0.0f);
    EXPECT_EQ(transform.GetLocalPos(), Hx::Vec3(0, 0, 1));
    EXPECT_EQ(transform.GetOrient().GetColumn(1), Hx::Vec3(0, 1, 0));
    body->Interpolate(1.0f);
    EXPECT_EQ(transform.GetLocalPos(), Hx::Vec3(0, 1, 1));
    EXPECT_EQ(transform.GetOrient().GetColumn(1), body->GetOrientation().GetColumn(1));
    // One radian per second for 0.1 s tilts the body's y axis towards z by 0.1 radian, so its z
    // part is sin(0.1).
    EXPECT_NEAR(body->GetOrientation().GetColumn(1).z, std::sin(0.1f), 1e-4f);
}

// Kept as it was built: the body writes its world position into the transform's own
// position, so a body on a child object stands where its parent's offset puts it twice.
TEST(BodyRigid, WritesItsWorldPositionIntoTheLocalPosition)
{
    PhysicsWorld world;
    world.physics.SetGravity(0.0f);
    Hx::GameObject* parent = world.Object(Hx::Vec3(10, 0, 0));
    Hx::GameObject* child = world.Object(Hx::Vec3(1, 0, 0));
    child->SetParentObject(parent);
    world.AddBody(child);
    world.AddCollider<Vo::ColliderSphere>(child);
    parent->Initialize(0);
    Vo::BodyRigid* body = static_cast<Vo::BodyRigid*>(child->GetComponent(Hx::CID_BodyRigid));
    EXPECT_EQ(body->GetPosition(), Hx::Vec3(11, 0, 0));
    world.physics.VUpdate(0.005f);
    EXPECT_EQ(child->GetTransform().GetLocalPos(), Hx::Vec3(11, 0, 0));
    // The parent's 10 is added to the 11 just written as local, giving 21 where the body itself
    // stood at 11.
    EXPECT_EQ(child->GetTransform().GetPos(), Hx::Vec3(21, 0, 0));
}

TEST(BodyRigid, ImpulsesAndPointVelocities)
{
    PhysicsWorld world;
    Vo::BodyRigid* crate = world.Crate(Hx::Vec3(), Hx::Vec3(1.0f));
    crate->SetInverseMass(0.5f);
    // The inertia depends on the inverse mass, so it is worked out again before the checks read
    // it.
    crate->UpdateInverseInertia();
    // Solid cube of half extent 1: 3 / (1 + 1) per unit mass, times 0.5 and the factor 1.
    EXPECT_EQ(crate->GetLocalInverseInertia(), Hx::Vec3(1.5f));
    // The local value is per unit mass; the world one includes the inverse mass: 1.5 * 0.5 = 0.75.
    EXPECT_NEAR(crate->GetWorldInverseInertia().RowCol(2, 2), 0.75f, 1e-6f);

    crate->ApplyLinearImpulse(Hx::Vec3(2, 0, 0));
    EXPECT_EQ(crate->GetLinearVelocity(), Hx::Vec3(1, 0, 0));
    // The push adds 2 * 0.5 = 1 to the speed. Its moment is (0, 1, 0) x (2, 0, 0) = (0, 0, -2),
    // and times 0.75 that is a spin of -1.5.
    crate->ApplyImpulse(Hx::Vec3(0, 1, 0), Hx::Vec3(2, 0, 0));
    EXPECT_EQ(crate->GetLinearVelocity(), Hx::Vec3(2, 0, 0));
    EXPECT_EQ(crate->GetAngularVelocity(), Hx::Vec3(0, 0, -1.5f));
    crate->ApplyAngularImpulse(Hx::Vec3(0, 0, 2));
    EXPECT_EQ(crate->GetAngularVelocity(), Hx::Vec3(0, 0, 0));
    crate->SetAngularVelocity(Hx::Vec3(0, 0, 1));
    // Velocity plus spin x offset: (2, 0, 0) + (-1, 0, 0). The crate sits at the origin, so a
    // world point and an offset are the same here.
    EXPECT_EQ(crate->GetPointVelocity(Hx::Vec3(0, 1, 0)), Hx::Vec3(1, 0, 0));
    EXPECT_EQ(crate->GetOffsetVelocity(Hx::Vec3(1, 0, 0)), Hx::Vec3(2, 1, 0));
}

TEST(BodyRigid, TweakBarsListMassOnlyForDynamicBodies)
{
    Vo::BodyRigid body;
    LabelVisitor dynamicFields;
    body.VReflect(&dynamicFields);
    EXPECT_EQ(dynamicFields.labels,
              (std::vector<std::string>{"Center Of Mass", "Inverse Mass", "Drag", "Rotational Factor"}));
    EXPECT_EQ(dynamicFields.options["Inverse Mass"],
              "help='1 / Mass of the object ( 0 = Infinite mass )' step = 0.05 min = 0.0 max = 1000.0");
    body.SetKinematic(true);
    LabelVisitor kinematicFields;
    body.VReflect(&kinematicFields);
    EXPECT_EQ(kinematicFields.labels, std::vector<std::string>{"Center Of Mass"});

    Hx::Component* component = &body;
    EXPECT_EQ(Vo::BodyRigid::FromComponent(component), &body);
    Hx::Transform transform;
    // A component of another type gives null, so the result has to be checked before use.
    EXPECT_EQ(Vo::BodyRigid::FromComponent(&transform), nullptr);
    EXPECT_EQ(Vo::BodyRigid::FromComponent(nullptr), nullptr);
}

} // namespace
