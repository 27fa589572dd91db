#include "physics/constraints/CP_Pos.h"
#include "physics/constraints/CP_RevoluteLimit.h"
#include "tests/physics/PhysicsWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

constexpr float Pi = 3.14159265f;

class ConstraintTest : public testing::Test
{
protected:
    // A free body with unit inverse inertia, initialised, at rest.
    Vo::BodyRigid* Body(const Hx::Vec3& position, float inverseMass = 1.0f)
    {
        Hx::GameObject* object = world.Object(position);
        Vo::BodyRigid* body = world.AddBody(object, inverseMass);
        body->SetLocalInverseInertia(Hx::Vec3(inverseMass, inverseMass, inverseMass));
        object->Initialize(0);
        body->UpdateInverseInertia();
        return body;
    }

    static Vo::CP_RevoluteLimit* Hinge(Vo::BodyRigid* a, Vo::BodyRigid* b)
    {
        const Hx::Vec3 x(1, 0, 0);
        const Hx::Vec3 y(0, 1, 0);
        const Hx::Vec3 z(0, 0, 1);
        return new Vo::CP_RevoluteLimit(a, b, x, x, y, z, y, y);
    }

    PhysicsWorld world;
};

TEST_F(ConstraintTest, APointJointPullsItsAnchorsTogetherAtSeventyFiveTimesTheGap)
{
    Vo::BodyRigid* a = Body(Hx::Vec3(0, 0, 0));
    Vo::BodyRigid* b = Body(Hx::Vec3(0.1f, 0, 0));
    Vo::CP_Pos joint(a, b, Hx::Vec3(), Hx::Vec3());
    joint.Solve(0.0f);
    // Only the X row has work to do: the anchors approach at 7.5 along X.
    EXPECT_NEAR(b->GetLinearVelocity().x - a->GetLinearVelocity().x, -7.5f, 1e-5f);
    EXPECT_NEAR(a->GetLinearVelocity().x, 3.75f, 1e-5f);
    EXPECT_NEAR(b->GetLinearVelocity().y, 0.0f, 1e-6f);
}

TEST_F(ConstraintTest, BodiesWithoutMassOrInertiaAreLeftAlone)
{
    Vo::BodyRigid* a = Body(Hx::Vec3(0, 0, 0), 0.0f);
    Vo::BodyRigid* b = Body(Hx::Vec3(1, 0, 0), 0.0f);
    Vo::CP_Pos joint(a, b, Hx::Vec3(), Hx::Vec3());
    joint.Solve(0.0f);
    EXPECT_EQ(a->GetLinearVelocity(), Hx::Vec3());
    EXPECT_EQ(b->GetLinearVelocity(), Hx::Vec3());
}

// The turn of B about the common hinge X, relative to A, after one solve of the hinge rows.
TEST_F(ConstraintTest, TheHingeLimitActsOnlyOutsideThirtyDegrees)
{
    for (const float degrees : {20.0f, 40.0f, -40.0f})
    {
        SCOPED_TRACE(degrees);
        Vo::BodyRigid* a = Body(Hx::Vec3(0, 0, 0));
        Vo::BodyRigid* b = Body(Hx::Vec3(0, 0, 0));
        b->SetOrientation(Hx::Quat::FromAxisAngle(degrees * Pi / 180.0f, Hx::Vec3(1, 0, 0)));
        b->UpdateInverseInertia();
        Vo::CP_RevoluteLimit* hinge = Hinge(a, b);
        hinge->Solve(0.0f);
        const float relative = b->GetAngularVelocity().x - a->GetAngularVelocity().x;
        // The axes are in line, so only the limit row can turn about X: by minus its bias.
        const float excess = std::fabs(degrees) - 30.0f;
        const float expected =
            excess > 0.0f ? -std::copysign(15.0f * std::sin(excess * Pi / 180.0f), degrees) : 0.0f;
        EXPECT_NEAR(relative, expected, 1e-4f);
        delete hinge;
    }
}

TEST_F(ConstraintTest, TheSystemSolvesTenSweepsEveryPassAndTheJointSurvivesOnlyWithBothBodies)
{
    Vo::BodyRigid* a = Body(Hx::Vec3(0, 0, 5));
    Vo::BodyRigid* b = Body(Hx::Vec3(0, 1, 5));
    Vo::BodyRigid* c = Body(Hx::Vec3(0, 2, 5));
    world.physics.AddConstraint(new Vo::CP_Pos(a, b, Hx::Vec3(0, 0.5f, 0), Hx::Vec3(0, -0.5f, 0)));
    world.physics.AddConstraint(new Vo::CP_Pos(b, c, Hx::Vec3(0, 0.5f, 0), Hx::Vec3(0, -0.5f, 0)));
    EXPECT_EQ(world.physics.GetConstraints().Count(), 2);
    EXPECT_EQ(b->GetConstraintCount(), 2);
    // Pull a away: the chain follows within one pass's worth of drift.
    a->SetVelocity(Hx::Vec3(0, -3, 0));
    world.Frames(30);
    EXPECT_NEAR(b->GetPosition().y - a->GetPosition().y, 1.0f, 0.02f);
    EXPECT_NEAR(c->GetPosition().y - b->GetPosition().y, 1.0f, 0.02f);

    a->DeactivateIfActive();
    EXPECT_EQ(world.physics.GetConstraints().Count(), 1);
    EXPECT_EQ(b->GetConstraintCount(), 1);
    EXPECT_EQ(c->GetConstraintCount(), 1);
    EXPECT_EQ(a->GetConstraintCount(), 0);
}

} // namespace
