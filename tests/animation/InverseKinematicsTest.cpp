#include "graphics/animation/Jov_IK_Logic.h"
#include "graphics/animation/Jov_InverseKinematics.h"
#include "graphics/resources/MeshResource.h"
#include "tests/animation/AnimationWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

bool Finite(const Hx::Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The serpent of the shipped data (tests run in content/): four bones of length 1 standing
// along +Y from the origin (root, neck, body, tail), its target pose straight. The chain is
// tail, body, neck, root; the effector's tip starts at (0, 4, 0).
class InverseKinematicsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        meshRecord.boneNames = {"root", "neck", "body", "tail"};
        object = world.Object(Hx::Vec3());
        object->AddComponent<RenderMesh>()->mesh = &meshRecord;
        armature = object->AddComponent<Armature>();
        armature->armatureFile = "armatures/serpent.arm";
        armature->SetOwner(object);
        solver = object->AddComponent<Jov_InverseKinematics>();
        solver->SetOwner(object);
        logic = object->AddComponent<Jov_IK_Logic>();
        logic->SetOwner(object);
        testing::internal::CaptureStdout();
        armature->VInitialize(0);
        solver->VInitialize(0);
        logic->VInitialize(0);
        printed = testing::internal::GetCapturedStdout();
        object->GetTransform().ComputeWorldMatrix();
    }

    // The effector's tip in model space through the armature's target pose.
    Hx::Vec3 Tip() const
    {
        Hx::Vec3 p(0, 1, 0);
        for (int bone = 3; bone >= 0; --bone)
            p = VQS::TransformPoint(armature->targetPose[bone], p);
        return p;
    }

    AnimationWorld world;
    Hx::MeshResource meshRecord;
    Hx::GameObject* object = nullptr;
    Armature* armature = nullptr;
    Jov_InverseKinematics* solver = nullptr;
    Jov_IK_Logic* logic = nullptr;
    std::string printed;
};

TEST_F(InverseKinematicsTest, TheChainReachesAPointWithinItsLength)
{
    ASSERT_EQ(solver->GetChain(), (std::vector<int32_t>{3, 2, 1, 0})) << printed;
    ASSERT_EQ(armature->targetPose.size(), 4u);
    EXPECT_NEAR(Tip().y, 4.0f, 1e-5f);
    for (const Hx::Vec3& target : {Hx::Vec3(2, 2.5f, 0), Hx::Vec3(-1, 1, 2), Hx::Vec3(0.5f, 3, -1)})
    {
        solver->target = target;
        solver->VUpdate(0.016f);
        EXPECT_LT((Tip() - target).Length(), 0.05f) << target.x << " " << target.y << " " << target.z;
    }
}

TEST_F(InverseKinematicsTest, ATargetStraightAheadChangesNothing)
{
    const std::vector<VQS> before = armature->targetPose;
    solver->target = Hx::Vec3(0, 10, 0);
    solver->VUpdate(0.016f);
    for (size_t bone = 0; bone < before.size(); ++bone)
    {
        EXPECT_EQ(armature->targetPose[bone].rotation.w, before[bone].rotation.w);
        EXPECT_EQ(armature->targetPose[bone].rotation.z, before[bone].rotation.z);
    }
}

// A target behind a joint turns it by the whole limit (15 degrees), not by the small asin
// angle; a target out of reach leaves the chain pointing at it, finite, as long as it was.
TEST_F(InverseKinematicsTest, ATargetBehindTurnsByTheLimitAndOneOutOfReachStretchesTheChain)
{
    solver->iterationSteps = 1;
    solver->target = Hx::Vec3(0.1f, -10, 0);
    solver->VUpdate(0.016f);
    EXPECT_NEAR(armature->targetPose[3].rotation.w, std::cos(Jov_InverseKinematics::JointLimit / 2), 1e-5f);

    solver->iterationSteps = 80;
    solver->target = Hx::Vec3(50, 0, 0);
    solver->VUpdate(0.016f);
    const Hx::Vec3 tip = Tip();
    ASSERT_TRUE(Finite(tip));
    EXPECT_NEAR(tip.Length(), 4.0f, 1e-3f);
    EXPECT_GT(tip.x, 3.9f);

    // A target on a joint (no direction from it) and one at infinity change nothing badly.
    for (const Hx::Vec3& target : {Hx::Vec3(0, 0, 0), Hx::Vec3(0, 2, 0), Hx::Vec3(INFINITY, 0, 0)})
    {
        solver->target = target;
        solver->VUpdate(0.016f);
        ASSERT_TRUE(Finite(Tip()));
    }
}

TEST_F(InverseKinematicsTest, TheCreatureWalksEasedTenUnitsInTwoSecondsThenStrikesAndRecoils)
{
    // Scale y 1: the walk stops 3.5 short of the point, so a point 13.5 away is a walk of 10.
    logic->targets.push_back(Hx::Vec3(13.5f, 0, 0));
    logic->VUpdate(0.01f);
    ASSERT_EQ(logic->state, Jov_IK_Logic::Moving);
    EXPECT_FLOAT_EQ(logic->travelDistance, 10.0f);
    for (int i = 0; i < 100; ++i)
        logic->VUpdate(0.01f);
    // Halfway in time is halfway in distance (smoothstep), easing in and out around it.
    EXPECT_NEAR(object->GetTransform().GetLocalPos().x, 5.0f, 1e-3f);
    int updates = 0;
    while (logic->state == Jov_IK_Logic::Moving && updates < 1000)
    {
        logic->VUpdate(0.01f);
        ++updates;
    }
    EXPECT_NEAR(updates, 100, 1);
    EXPECT_FLOAT_EQ(object->GetTransform().GetLocalPos().x, 10.0f);

    ASSERT_EQ(logic->state, Jov_IK_Logic::StartStrike);
    logic->VUpdate(0.01f);
    EXPECT_EQ(solver->target.x, 13.5f);
    // Strike speed 5: full blend in 0.2 s; recoil speed 2: back in 0.5 s.
    updates = 0;
    while (logic->state == Jov_IK_Logic::Striking && updates < 1000)
    {
        logic->VUpdate(0.01f);
        ++updates;
    }
    EXPECT_NEAR(updates, 20, 1);
    EXPECT_EQ(armature->blend, 1.0f);
    EXPECT_TRUE(logic->targets.empty());
    updates = 0;
    while (logic->state == Jov_IK_Logic::Recoiling && updates < 1000)
    {
        logic->VUpdate(0.01f);
        ++updates;
    }
    EXPECT_NEAR(updates, 50, 1);
    EXPECT_EQ(armature->blend, 0.0f);
    EXPECT_EQ(logic->state, Jov_IK_Logic::Idle);
}

TEST_F(InverseKinematicsTest, ANearPointIsStruckWithoutWalkingAndTheQueueHoldsTwentyThree)
{
    logic->targets.push_back(Hx::Vec3(3, 3, 1));
    logic->VUpdate(0.01f);
    EXPECT_EQ(logic->state, Jov_IK_Logic::StartStrike);
    EXPECT_EQ(object->GetTransform().GetLocalPos().x, 0.0f);

    Hx::GameObject* cursor = world.Object(Hx::Vec3(1, 2, 3));
    cursor->NameObject("EditorCursor");
    for (int i = 0; i < 30; ++i)
        logic->AddPointAtCursor();
    EXPECT_EQ(logic->targets.size(), Jov_IK_Logic::MaxPoints);
}

// Data faults: a creature of no height and a point straight above it never make a NaN.
TEST_F(InverseKinematicsTest, NoHeightAndAPointStraightAboveStayFinite)
{
    object->GetTransform().SetScale(Hx::Vec3(1, 0, 1));
    logic->targets.push_back(Hx::Vec3(0, 0, 5));
    logic->targets.push_back(Hx::Vec3(20, 5, 0));
    for (int i = 0; i < 2000; ++i)
    {
        logic->VUpdate(0.01f);
        object->GetTransform().ComputeWorldMatrix();
        solver->VUpdate(0.01f);
        armature->VUpdate(0.01f);
    }
    EXPECT_TRUE(Finite(object->GetTransform().GetLocalPos()));
    EXPECT_TRUE(std::isfinite(armature->time));
    EXPECT_TRUE(logic->targets.empty());
}

} // namespace
