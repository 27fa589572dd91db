#include "tests/vehicle/CarWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr float Step = Vo::PhysicsManager_::DefaultFixedStep;

// Gliding with the wings out turns the car and nothing else: beside an identical car with its
// wings in, position and velocity stay the same to the bit while the spin differs.
TEST(ControllerWings, GlideChangesOnlyTheAngularVelocity)
{
    CarWorld world;
    world.withWings = true;
    Vo::ControllerCar* gliding = world.Car(Hx::Vec3(0, 0, 500.0f));
    Vo::ControllerCar* falling = world.Car(Hx::Vec3(100, 0, 500.0f));
    for (Vo::ControllerCar* car : {gliding, falling})
        BodyOf(car)->SetVelocity(Hx::Vec3(0, 12.0f, 3.0f));
    Vo::ControllerWings* wings = CarWorld::WingsOf(gliding);
    wings->deployment = 1.0f;
    wings->pitchInput = 0.5f;
    wings->rollInput = 0.3f;
    wings->yawInput = -0.4f;
    world.Passes(200);

    const Hx::Vec3 offset(100, 0, 0);
    EXPECT_EQ(BodyOf(gliding)->GetPosition() + offset, BodyOf(falling)->GetPosition());
    EXPECT_EQ(BodyOf(gliding)->GetLinearVelocity().x, BodyOf(falling)->GetLinearVelocity().x);
    EXPECT_EQ(BodyOf(gliding)->GetLinearVelocity().y, BodyOf(falling)->GetLinearVelocity().y);
    EXPECT_EQ(BodyOf(gliding)->GetLinearVelocity().z, BodyOf(falling)->GetLinearVelocity().z);
    EXPECT_GT((BodyOf(gliding)->GetAngularVelocity() - BodyOf(falling)->GetAngularVelocity()).Length(), 0.1f);
}

// Deployment is held to 0..1; at 0 the step changes nothing.
TEST(ControllerWings, DeploymentIsClampedAndZeroDoesNothing)
{
    CarWorld world;
    world.withWings = true;
    Vo::ControllerCar* car = world.Car(Hx::Vec3(0, 0, 500.0f));
    Vo::ControllerWings* wings = CarWorld::WingsOf(car);
    BodyOf(car)->SetAngularVelocity(Hx::Vec3(1, 2, 3));
    wings->pitchInput = 1.0f;
    wings->deployment = -0.5f;
    wings->Step(Step);
    EXPECT_EQ(wings->deployment, 0.0f);
    EXPECT_EQ(BodyOf(car)->GetAngularVelocity(), Hx::Vec3(1, 2, 3));
    wings->deployment = 1.4f;
    wings->Step(Step);
    EXPECT_EQ(wings->deployment, 1.0f);
}

// Levelling and pitch without a camera, one step from rest in spin. The car is rolled by 0.3
// about its nose; levelling with world up gives a = 0.3 and an angular impulse of
// -5 x a x k x dt about the nose, k = (25 - distance) x 0.2 + 1 with a surface within 25 along
// the travel direction (the velocity above 30, the nose below), else 1. A full pitch input
// adds 15 x dt x 2 about the car's right axis.
TEST(ControllerWings, LevellingStrengthFollowsTheSurfaceAhead)
{
    const struct Case
    {
        Hx::Vec3 velocity;
        float groundBelow;
        float pitch;
        float k;
    } cases[] = {
        {Hx::Vec3(0, 0, -40.0f), 5.0f, 0.0f, 5.0f},  // Along the velocity: the ground 5 below.
        {Hx::Vec3(0, 0, -40.0f), 40.0f, 0.0f, 1.0f}, // Nothing within 25.
        {Hx::Vec3(0, 0, -20.0f), 5.0f, 0.0f, 1.0f},  // Slow: along the nose, where nothing is.
        {Hx::Vec3(0, 0, -20.0f), 40.0f, 1.0f, 1.0f}, // Pitch about the car's own right axis.
    };
    for (const Case& c : cases)
    {
        CarWorld world;
        world.withWings = true;
        world.Ground();
        Vo::ControllerCar* car =
            world.Car(Hx::Vec3(0, 0, c.groundBelow), CarSettings(), Hx::Mtx33::RotateY(0.3f));
        Vo::BodyRigid* body = BodyOf(car);
        body->SetVelocity(c.velocity);
        Vo::ControllerWings* wings = CarWorld::WingsOf(car);
        wings->deployment = 1.0f;
        wings->pitchInput = c.pitch;
        wings->Step(Step);

        const Hx::Mtx33& r = body->GetOrientation();
        const Hx::Vec3 levelling = r.GetColumn(1) * (-5.0f * 0.3f * c.k * Step);
        const Hx::Vec3 pitch = r.GetColumn(0) * (c.pitch * 15.0f * Step * 2.0f);
        const Hx::Vec3 expected = body->GetWorldInverseInertia() * (levelling + pitch);
        const Hx::Vec3 got = body->GetAngularVelocity();
        EXPECT_NEAR(got.x, expected.x, 1e-5f) << "k " << c.k << " pitch " << c.pitch;
        EXPECT_NEAR(got.y, expected.y, 1e-5f) << "k " << c.k << " pitch " << c.pitch;
        EXPECT_NEAR(got.z, expected.z, 1e-5f) << "k " << c.k << " pitch " << c.pitch;
    }
}

} // namespace
