/*
 * Steps AnimBasic components by hand and checks the time they reach and the pose they leave on
 * their object. Make builds an object with one animation over a given range, and X reads the pose
 * back as the local x, which is ten times the part of the range that has run. The last two tests
 * also use the world's animation system, one to run an update and one to watch its list of
 * animations.
 */
#include "tests/animation/AnimationWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

class AnimBasicTest : public testing::Test
{
protected:
    // An object at the origin whose animation moves it by (10, 0, 0) over [start, end].
    AnimBasic* Make(int state, float time, bool forward, float start = 0.0f, float end = 1.0f,
                    Hx::GameObject* parent = nullptr)
    {
        Hx::GameObject* object = world.Object(Hx::Vec3());
        if (parent)
            object->SetParentObject(parent);
        AnimBasic* animation = object->AddComponent<AnimBasic>();
        animation->startTime = start;
        animation->endTime = end;
        animation->deltaPosition = Hx::Vec3(10, 0, 0);
        animation->timeValue = time;
        animation->state = state;
        object->Initialize(0);
        // Set after Initialize, so the test's value holds whatever initialisation leaves in the
        // field.
        animation->forward = forward;
        return animation;
    }

    static float X(AnimBasic* animation) { return animation->GetOwner()->GetTransform().GetLocalPos().x; }

    AnimationWorld world;
};

struct PlayCase
{
    const char* name;
    int state;
    float time;
    bool forward;
    float dt;
    int steps;
    // The time as stored, which may lie outside the range; the pose check clamps it.
    float expectedTime;
};

TEST_F(AnimBasicTest, EachPlayModeRunsItsTimeAndShowsItsPose)
{
    // A loop does not carry the excess over: 0.9 + 0.2 = 1.1 gives 0, not 0.1. In the cleared
    // finish case six steps of 0.2 cover 1.2, more than the way from 0.5 to the start, so the
    // steps left over show that it rests there.
    const PlayCase cases[] = {
        {"loop: middle", LoopWhileForward, 0.5f, true, 0.2f, 1, 0.7f},
        {"loop: past the end wraps to exactly the start", LoopWhileForward, 0.9f, true, 0.2f, 1, 0.0f},
        {"loop: stands while forward is clear", LoopWhileForward, 0.5f, false, 0.2f, 3, 0.5f},
        {"loop: a time past the end shows the end pose", LoopWhileForward, 3.0f, false, 0.2f, 1, 3.0f},
        {"finish: cleared in the middle runs on to the start and rests", FinishCycle, 0.5f, false, 0.2f, 6,
         0.0f},
        {"finish: forward loops", FinishCycle, 0.2f, true, 0.2f, 2, 0.6f},
        {"forward-backward: forward stops at the end", ForwardBackward, 0.5f, true, 0.3f, 3, 1.0f},
        {"forward-backward: reverse stops at the start", ForwardBackward, 0.5f, false, 0.3f, 3, 0.0f},
        {"forward-backward: at the start and reversed stays", ForwardBackward, 0.0f, false, 0.3f, 2, 0.0f},
        {"an unknown state keeps the time", 7, 0.25f, true, 0.3f, 2, 0.25f},
    };
    for (const PlayCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimBasic* animation = Make(c.state, c.time, c.forward);
        for (int i = 0; i < c.steps; ++i)
            animation->Step(c.dt);
        EXPECT_NEAR(animation->timeValue, c.expectedTime, 1e-5f);
        // The range is 0 to 1, so the clamped time is also the fraction shown: a stored 3.0 gives
        // x = 10. The tolerance is ten times that of the time because the movement is 10 long.
        EXPECT_NEAR(X(animation), 10.0f * std::clamp(c.expectedTime, 0.0f, 1.0f), 1e-4f);
    }
}

TEST_F(AnimBasicTest, TheFirstStepAfterInitialisationAppliesThePoseEvenAtZeroTime)
{
    AnimBasic* animation = Make(LoopWhileForward, 0.25f, false);
    animation->Step(0.0f);
    EXPECT_FLOAT_EQ(X(animation), 2.5f);
}

TEST_F(AnimBasicTest, AtTheEndAForwardAnimationDoesNotWriteThePoseAgain)
{
    AnimBasic* animation = Make(ForwardBackward, 1.0f, true);
    animation->Step(0.1f);
    EXPECT_FLOAT_EQ(X(animation), 10.0f);
    // Moved away by hand, so that another write of the end pose would show as 10.
    animation->GetOwner()->GetTransform().SetPos(Hx::Vec3(-3, 0, 0));
    animation->Step(0.1f);
    EXPECT_FLOAT_EQ(X(animation), -3.0f);
}

TEST_F(AnimBasicTest, ARangeOfNoLengthHoldsItsInitialPose)
{
    AnimBasic* animation = Make(LoopWhileForward, 1.0f, true, 1.0f, 1.0f);
    animation->GetOwner()->GetTransform().SetPos(Hx::Vec3(2, 0, 0));
    // Initialised again after the move, so an initial pose taken here is (2, 0, 0).
    animation->VInitialize(0);
    animation->forward = true;
    for (int i = 0; i < 3; ++i)
        animation->Step(0.1f);
    // Dividing by the length 1 - 1 = 0 would give a NaN or an infinity here, and the end pose
    // would not give 2 either.
    EXPECT_FLOAT_EQ(X(animation), 2.0f);
}

TEST_F(AnimBasicTest, FollowersShowTheTimeOfTheNearestLeader)
{
    AnimBasic* top = Make(LoopWhileForward, 0.4f, true);
    AnimBasic* child = Make(FollowParent, 0.0f, false, 0.0f, 1.0f, top->GetOwner());
    AnimBasic* grandchild = Make(FollowParent, 0.0f, false, 0.0f, 1.0f, child->GetOwner());
    AnimBasic* orphan = Make(FollowParent, 0.3f, false);
    // The leader steps first, from 0.4 to 0.5, so the followers find the new time. The
    // grandchild's direct parent is itself a follower.
    top->Step(0.1f);
    child->Step(0.1f);
    grandchild->Step(0.1f);
    orphan->Step(0.1f);
    EXPECT_FLOAT_EQ(child->timeValue, 0.5f);
    EXPECT_FLOAT_EQ(grandchild->timeValue, 0.5f);
    EXPECT_FLOAT_EQ(orphan->timeValue, 0.3f);
}

TEST_F(AnimBasicTest, ATurnOnlyWritesTheOrientationAndLeavesThePositionAlone)
{
    Hx::GameObject* object = world.Object(Hx::Vec3(1, 2, 3));
    AnimBasic* animation = object->AddComponent<AnimBasic>();
    animation->startTime = 0.0f;
    animation->endTime = 2.0f;
    animation->deltaRotation = 3.14159265f / 2.0f;
    animation->rotationAxis = Hx::Vec3(0, 0, 1);
    animation->timeValue = 2.0f;
    object->Initialize(0);
    // Moved after Initialize: an animation that wrote its position would put back (1, 2, 3).
    object->GetTransform().SetPos(Hx::Vec3(5, 5, 5));
    world.animations.VUpdate(0.0f);
    // Column 0 is where the X axis ends up; the full quarter turn about Z takes it to (0, 1, 0).
    const Hx::Vec3 right = object->GetTransform().GetOrient().GetColumn(0);
    EXPECT_NEAR(right.x, 0.0f, 1e-5f);
    EXPECT_NEAR(right.y, 1.0f, 1e-5f);
    EXPECT_EQ(object->GetTransform().GetLocalPos(), Hx::Vec3(5, 5, 5));
}

TEST_F(AnimBasicTest, SleepAndWakeLeaveAndJoinTheSystemOnce)
{
    AnimBasic* animation = Make(LoopWhileForward, 0.0f, true);
    EXPECT_EQ(world.animations.GetAnimations().Count(), 1);
    animation->Sleep();
    EXPECT_EQ(world.animations.GetAnimations().Count(), 0);
    animation->Awake();
    EXPECT_EQ(world.animations.GetAnimations().Count(), 1);
    // A second wake of an animation already in the list must not add it twice.
    animation->VOnAwake();
    EXPECT_EQ(world.animations.GetAnimations().Count(), 1);
}

} // namespace
