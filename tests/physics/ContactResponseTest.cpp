#include "physics/ContactResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// A free body at the contact point (no lever arm), or the world (nothing at all).
struct Side
{
    Hx::Vec3 position;
    Hx::Vec3 velocity;
    Hx::Vec3 spin;
    Vo::ContactBody body;

    static Side Free(float inverseMass, const Hx::Vec3& velocity, float friction = 0.5f,
                     float restitution = 0.3f)
    {
        Side s;
        s.velocity = velocity;
        s.body.inverseMass = inverseMass;
        s.body.friction = friction;
        s.body.restitution = restitution;
        return s;
    }
    static Side World(float friction = 0.5f, float restitution = 0.3f)
    {
        Side s;
        s.body.friction = friction;
        s.body.restitution = restitution;
        return s;
    }
    // Pointers into this side, set once it stands where it will be used.
    Vo::ContactBody& Body()
    {
        if (body.inverseMass != 0.0f)
        {
            body.position = &position;
            body.linearVelocity = &velocity;
            body.angularVelocity = &spin;
        }
        body.pointVelocity = velocity + spin.Cross(body.leverArm);
        return body;
    }
};

Vo::CollisionInfo Contact(float depth, const Hx::Vec3& normal = Hx::Vec3(0, 0, 1))
{
    Vo::CollisionInfo c;
    c.depth = depth;
    c.normal = normal;
    return c;
}

TEST(ContactResponse, CorrectionLeavesASlopAndMovesAQuarterOfTheRest)
{
    Side a = Side::Free(1, Hx::Vec3()), b = Side::Free(1, Hx::Vec3());
    Vo::CorrectPenetration(Contact(0.02f), a.Body(), b.Body());
    EXPECT_EQ(a.position, Hx::Vec3());
    Vo::CorrectPenetration(Contact(0.1f), a.Body(), b.Body());
    EXPECT_NEAR(a.position.z, -0.01f, 1e-6f);
    EXPECT_NEAR(b.position.z, 0.01f, 1e-6f);

    Side world = Side::World(), body = Side::Free(1, Hx::Vec3());
    Vo::CorrectPenetration(Contact(0.1f), world.Body(), body.Body());
    EXPECT_NEAR(body.position.z, 0.02f, 1e-6f);
}

TEST(ContactResponse, RestitutionTakesTheSmallerAndFrictionTheLarger)
{
    // Falling straight down at 10 onto the world: bounces at 0.3 of its speed, no friction.
    Side world = Side::World(0.2f, 0.8f), ball = Side::Free(1, Hx::Vec3(0, 0, -10), 0.5f, 0.3f);
    Vo::ApplyContactImpulse(Contact(0.05f), world.Body(), ball.Body());
    EXPECT_NEAR(ball.velocity.z, 3.0f, 1e-5f);
    EXPECT_EQ(ball.velocity.x, 0.0f);

    // Sliding at 1 with a normal speed of 10: friction 0.5 stops the slide (the impulse it
    // needs is far below 0.5 of the normal one).
    Side slider = Side::Free(1, Hx::Vec3(1, 0, -10), 0.5f, 0.0f);
    Side ground = Side::World(0.2f, 0.8f);
    Vo::ApplyContactImpulse(Contact(0.05f), ground.Body(), slider.Body());
    EXPECT_NEAR(slider.velocity.x, 0.0f, 1e-5f);
    EXPECT_NEAR(slider.velocity.z, 0.0f, 1e-5f);

    // Fast sliding with little friction: the friction impulse is held to mu times the normal.
    Side skater = Side::Free(1, Hx::Vec3(20, 0, -1), 0.1f, 0.0f);
    Side ice = Side::World(0.05f, 0.0f);
    Vo::ApplyContactImpulse(Contact(0.05f), ice.Body(), skater.Body());
    EXPECT_NEAR(skater.velocity.x, 20.0f - 0.1f * 1.0f, 1e-5f);
}

TEST(ContactResponse, SeparatingOrRestingBodiesGetNoImpulse)
{
    for (const float vz : {0.0f, 2.0f})
    {
        Side world = Side::World(), body = Side::Free(1, Hx::Vec3(3, 0, vz));
        Vo::ApplyContactImpulse(Contact(0.5f), world.Body(), body.Body());
        EXPECT_EQ(body.velocity, Hx::Vec3(3, 0, vz));
    }
}

TEST(ContactResponse, AKinematicSidePushesWithoutBeingPushed)
{
    Side mover = Side::World(0.5f, 0.0f);
    mover.velocity = Hx::Vec3(5, 0, 0); // a kinematic body: true velocity, nothing to change
    Side box = Side::Free(1, Hx::Vec3(), 0.5f, 0.0f);
    Vo::ApplyContactImpulse(Contact(0.1f, Hx::Vec3(1, 0, 0)), mover.Body(), box.Body());
    EXPECT_NEAR(box.velocity.x, 5.0f, 1e-5f);
    EXPECT_EQ(mover.velocity, Hx::Vec3(5, 0, 0));
}

TEST(ContactResponse, ALeverArmSpinsTheBody)
{
    // Hit off centre: part of the impulse goes into spin, so the bounce is softer.
    Side world = Side::World(0.0f, 0.0f);
    Side body = Side::Free(1, Hx::Vec3(0, 0, -1), 0.0f, 0.0f);
    body.body.inverseInertia = Hx::Mtx33::Identity();
    body.body.leverArm = Hx::Vec3(1, 0, 0);
    Vo::ApplyContactImpulse(Contact(0.05f), world.Body(), body.Body());
    // K = 1 + |r x n|^2 = 2: the impulse 0.5 stops the contact point, not the centre.
    EXPECT_NEAR(body.velocity.z, -0.5f, 1e-5f);
    EXPECT_NEAR((body.velocity + body.spin.Cross(body.body.leverArm)).z, 0.0f, 1e-5f);
}

TEST(ContactResponse, TwoImmovableSidesStayFinite)
{
    // A body of infinite mass resting on the world: nothing to share, nothing divided by zero.
    Side world = Side::World();
    Side heavy = Side::World();
    heavy.velocity = Hx::Vec3(0, 0, -3);
    heavy.body.position = &heavy.position;
    heavy.body.linearVelocity = &heavy.velocity;
    heavy.body.angularVelocity = &heavy.spin;
    Vo::CorrectPenetration(Contact(0.5f), world.Body(), heavy.Body());
    Vo::ApplyContactImpulse(Contact(0.5f), world.Body(), heavy.Body());
    EXPECT_EQ(heavy.position, Hx::Vec3());
    EXPECT_EQ(heavy.velocity, Hx::Vec3(0, 0, -3));
    EXPECT_TRUE(std::isfinite(heavy.spin.x));
}

} // namespace
