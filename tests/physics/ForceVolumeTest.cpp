/*
 * Steps a small physics world that holds radial force and radial impulse volumes and checks the
 * velocities of balls placed inside and outside their reach. The fixture registers both volume
 * components and turns gravity off before each test body runs. A test then builds volumes through
 * Make and bodies through Ball, advances the shared world by whole frames and reads the linear
 * velocities back.
 */
#include "physics/volumes/TV_RadialForce.h"
#include "physics/volumes/TV_RadialImpulse.h"
#include "tests/physics/PhysicsWorld.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace
{

class ForceVolumeTest : public testing::Test
{
protected:
    ForceVolumeTest()
    {
        // Registered in the constructor because Make adds the volumes as components, which has to
        // work from the first line of a test.
        world.factory.RegisterComponent("Vo::TV_RadialForce", Hx::CID_TV_RadialForce,
                                        new Hx::ComponentCreator<Vo::TV_RadialForce>);
        world.factory.RegisterComponent("Vo::TV_RadialImpulse", Hx::CID_TV_RadialImpulse,
                                        new Hx::ComponentCreator<Vo::TV_RadialImpulse>);
        // Nothing falls: only the volumes change the velocities.
        world.physics.SetGravity(0.0f);
    }

    template <typename Volume> Volume* Make(const Hx::Vec3& coefficients, float radius, float maximum)
    {
        Hx::GameObject* object = world.Object(Hx::Vec3());
        Volume* volume = object->AddComponent<Volume>();
        // The settings are written before object->Initialize, so whatever it reads from the volume
        // is already the test's values.
        volume->coefficients = coefficients;
        volume->radius = radius;
        volume->maximum = maximum;
        object->Initialize(0);
        return volume;
    }

    // A ball of radius 0.5 and unit inverse mass.
    Vo::BodyRigid* Ball(const Hx::Vec3& position, float inverseMass = 1.0f)
    {
        Vo::BodyRigid* body = world.Ball(position, 0.5f);
        // An inverse mass of 0 makes a body that no impulse can move, which the impulse test uses
        // for its heavy ball.
        body->SetInverseMass(inverseMass);
        return body;
    }

    PhysicsWorld world;
};

TEST_F(ForceVolumeTest, AnImpulsePushesEachBodyInsideOnceAwayFromItsCentre)
{
    Make<Vo::TV_RadialImpulse>(Hx::Vec3(0, 10, 0), 5.0f, 4.0f);
    Vo::BodyRigid* near = Ball(Hx::Vec3(2, 0, 0));
    Vo::BodyRigid* far = Ball(Hx::Vec3(0, 8, 0));
    // Exactly at the radius of 5, which counts as outside.
    Vo::BodyRigid* edge = Ball(Hx::Vec3(0, -5, 0));
    Vo::BodyRigid* heavy = Ball(Hx::Vec3(0, 3, 0), 0.0f);
    // At distance 0 there is no direction to push in, so this ball is expected to stay at rest.
    Vo::BodyRigid* centre = Ball(Hx::Vec3(0, 0, 0));
    const float dt = 1.0f / 60.0f;
    world.Frames(1, dt);
    // m = 10 / 2 = 5, limited to 4, away from the centre; the offset to the near side spins
    // the ball but does not change its speed.
    EXPECT_NEAR(near->GetLinearVelocity().x, 4.0f, 1e-4f);
    EXPECT_NEAR(near->GetLinearVelocity().y, 0.0f, 1e-5f);
    for (Vo::BodyRigid* untouched : {far, edge, heavy, centre})
        EXPECT_EQ(untouched->GetLinearVelocity(), Hx::Vec3());
    // Five more frames must leave the speed at 4, since the impulse was spent in the first one.
    world.Frames(5, dt);
    EXPECT_NEAR(near->GetLinearVelocity().x, 4.0f, 1e-4f);
}

TEST_F(ForceVolumeTest, AnImpulseWithNothingInReachIsSpentAllTheSame)
{
    Vo::TV_RadialImpulse* volume = Make<Vo::TV_RadialImpulse>(Hx::Vec3(3, 0, 0), 2.0f, 10.0f);
    world.Frames(1);
    EXPECT_TRUE(volume->IsFired());
    Vo::BodyRigid* late = Ball(Hx::Vec3(1, 0, 0));
    world.Frames(1);
    EXPECT_EQ(late->GetLinearVelocity(), Hx::Vec3());
    // Initialising the volume again arms it once more.
    volume->VInitialize(0);
    world.Frames(1);
    // The coefficient 3 lies below the maximum of 10, so it arrives without being limited.
    EXPECT_NEAR(late->GetLinearVelocity().x, 3.0f, 1e-4f);
}

TEST_F(ForceVolumeTest, AForceVolumeSlowsBodiesInsideByItsDragAndNeverReversesThem)
{
    struct Case
    {
        Hx::Vec3 coefficients;
        // Start speed 10 less drag times the 0.05 s step. The coefficients go with speed to the
        // power 0, 1 and 2: 2 gives 9.9, 1 * 10 gives 9.5 and 0.1 * 100 gives 9.5. The last case
        // would take off 300 * 0.05 = 15, more than the ball has, so it stops at 0.
        float expectedSpeed;
    } cases[] = {
        {Hx::Vec3(2, 0, 0), 10.0f - 2.0f * 0.05f},
        {Hx::Vec3(0, 1, 0), 10.0f - 10.0f * 0.05f},
        {Hx::Vec3(0, 0, 0.1f), 10.0f - 10.0f * 0.05f},
        {Hx::Vec3(300, 0, 0), 0.0f},
    };
    // Each case far from the others, so that each volume reaches only its own pair.
    std::vector<std::pair<Vo::BodyRigid*, Vo::BodyRigid*>> balls;
    float x = 0.0f;
    for (const Case& c : cases)
    {
        Vo::TV_RadialForce* volume = Make<Vo::TV_RadialForce>(c.coefficients, 5.0f, 0.0f);
        volume->GetOwner()->GetTransform().SetPos(Hx::Vec3(x, 0, 0));
        // The first ball is 1 from the centre and inside the radius of 5; the second is 8 away and
        // must keep its speed.
        balls.emplace_back(Ball(Hx::Vec3(x + 1.0f, 0, 0)), Ball(Hx::Vec3(x + 8.0f, 0, 0)));
        balls.back().first->SetVelocity(Hx::Vec3(0, 0, 10));
        balls.back().second->SetVelocity(Hx::Vec3(0, 0, 10));
        x += 100.0f;
    }
    world.Frames(1, 0.05f);
    for (size_t i = 0; i < balls.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(balls[i].first->GetLinearVelocity().z, cases[i].expectedSpeed, 1e-4f);
        EXPECT_FLOAT_EQ(balls[i].second->GetLinearVelocity().z, 10.0f);
    }
}

} // namespace
