#include "gameplay/props/CopyPositionLogic.h"
#include "gameplay/props/SliderLogic.h"
#include "gameplay/props/SwingerLogic.h"
#include "tests/gameplay/hazards/HazardChecks.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <cmath>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Turned a quarter about X: its second axis points up, its third along -Y.
const Hx::Mtx33 Tilted(1, 0, 0, 0, 0, -1, 0, 1, 0);

// The game's systems and blueprints with no level: props made by hand and run frame by frame
// (1/60 s each, the physics stepping under them).
class MovingProps : public CarLogicFixture
{
protected:
    template <typename T>
    T* Make(const char* blueprint, const Hx::Vec3& at, const Hx::Mtx33& orientation, void (*set)(T&))
    {
        Hx::GameObject* object = factory->CreateObject(blueprint);
        EXPECT_NE(object, nullptr);
        if (!object)
            return nullptr;
        object->GetTransform().SetPos(at);
        object->GetTransform().SetOrient(orientation);
        T* logic = static_cast<T*>(object->GetComponent(T::ComponentId));
        EXPECT_NE(logic, nullptr);
        if (logic)
            set(*logic);
        object->Initialize(0);
        return logic;
    }
    static Vo::BodyRigid* BodyOf(Hx::Component* component)
    {
        return static_cast<Vo::BodyRigid*>(component->GetOwner()->GetComponent(Vo::BodyRigid::ComponentId));
    }
};

struct SlideStart
{
    float offset;
    float out;
    int state;
    float velocity;
};

// Speed 4 and range 3 along the third axis, which the tilt turns to -Y: e = (1 - |1 - offset|)
// x 3 out from home, moving back from an offset of 1 on.
TEST_F(MovingProps, ASliderStartsWhereItsOffsetPutsIt)
{
    const SlideStart starts[] = {
        {0.0f, 0.0f, SliderLogic::StateMovingOut, 4.0f},   {0.5f, 1.5f, SliderLogic::StateMovingOut, 4.0f},
        {1.0f, 3.0f, SliderLogic::StateMovingBack, -4.0f}, {1.5f, 1.5f, SliderLogic::StateMovingBack, -4.0f},
        {2.0f, 0.0f, SliderLogic::StateMovingBack, -4.0f},
    };
    for (const SlideStart& start : starts)
    {
        SCOPED_TRACE(start.offset);
        static float offset;
        offset = start.offset;
        SliderLogic* slider = Make<SliderLogic>("SliderBlock", Hx::Vec3(5, 6, 7), Tilted,
                                                [](SliderLogic& s) { s.initialOffset = offset; });
        ASSERT_NE(slider, nullptr);
        Vo::BodyRigid* body = BodyOf(slider);
        ExpectNear(slider->home, Hx::Vec3(5, 6, 7));
        ExpectNear(body->GetPosition(), Hx::Vec3(5, 6 - start.out, 7));
        ExpectNear(body->GetSavedPosition(), Hx::Vec3(5, 6 - start.out, 7));
        ExpectNear(slider->GetOwner()->GetTransform().GetLocalPos(), Hx::Vec3(5, 6 - start.out, 7));
        EXPECT_EQ(slider->state, start.state);
        ExpectNear(body->GetLinearVelocity(), Hx::Vec3(0, -start.velocity, 0));
    }
}

// From home at 4 a second the slider reaches its range of 3 after 0.75 s (45 frames) and turns
// back on the first frame past it; it turns out again at home. It never runs more than a frame's
// travel beyond either end: at most four physics steps of 0.005 s, 0.08.
TEST_F(MovingProps, ASliderTurnsAtEitherEndOfItsRange)
{
    SliderLogic* slider =
        Make<SliderLogic>("SliderBlock", Hx::Vec3(0, 0, 2), Hx::Mtx33::Identity(), [](SliderLogic&) {});
    ASSERT_NE(slider, nullptr);
    Vo::BodyRigid* body = BodyOf(slider);
    int turnsBack = 0, turnsOut = 0;
    int lastState = slider->state;
    for (int frame = 0; frame < 180; ++frame)
    {
        Run(1);
        const float out = body->GetPosition().z - 2.0f;
        EXPECT_GT(out, -0.08f - 1e-4f) << frame;
        EXPECT_LT(out, 3.08f + 1e-4f) << frame;
        EXPECT_NEAR(body->GetPosition().x, 0.0f, 1e-5f);
        if (slider->state != lastState)
            (slider->state == SliderLogic::StateMovingBack ? turnsBack : turnsOut)++;
        lastState = slider->state;
        if (frame == 40)
        {
            EXPECT_EQ(slider->state, SliderLogic::StateMovingOut);
        }
        if (frame == 50)
        {
            EXPECT_EQ(slider->state, SliderLogic::StateMovingBack);
        }
    }
    // 3 s: out, back, out, back.
    EXPECT_EQ(turnsBack, 2);
    EXPECT_EQ(turnsOut, 1);
}

// Developer pause puts the slider home; moving it there makes the new home; back in play it
// starts again from its set-up at the new home.
TEST_F(MovingProps, ASliderTakesItsEditsInDeveloperPause)
{
    SliderLogic* slider = Make<SliderLogic>("SliderBlock", Hx::Vec3(0, 0, 2), Hx::Mtx33::Identity(),
                                            [](SliderLogic& s) { s.initialOffset = 0.5f; });
    ASSERT_NE(slider, nullptr);
    Vo::BodyRigid* body = BodyOf(slider);
    Run(20);
    states->SetActiveState(Hx::ActivationDevPause);
    Run(1);
    EXPECT_EQ(slider->state, SliderLogic::StateSetupNeeded);
    ExpectNear(body->GetPosition(), Hx::Vec3(0, 0, 2));
    body->SetPosition(Hx::Vec3(10, 0, 2));
    Run(1);
    ExpectNear(slider->home, Hx::Vec3(10, 0, 2));
    states->SetActiveState(Hx::ActivationPlay);
    Run(1);
    EXPECT_EQ(slider->state, SliderLogic::StateMovingOut);
    ExpectNear(body->GetSavedPosition(), Hx::Vec3(10, 0, 3.5f));
}

struct SwingStart
{
    float offset;
    float angle; // of the third axis from rest about the second, degrees
    int state;
    float kick; // signed, about the second axis
};

// Min cosine 0.5 (60 degrees) and speed 3: offset 0 and 2 start at -60, 1 at +60, 0.5 and 1.5
// upright. The kick is 3 x (cos - 0.5 + 0.005): 0.015 at either end, 1.515 upright, negative
// below an offset of 1.
TEST_F(MovingProps, ASwingerStartsWhereItsOffsetPutsIt)
{
    const SwingStart starts[] = {
        {0.0f, -60.0f, SwingerLogic::StateKickedNegative, -0.015f},
        {0.5f, 0.0f, SwingerLogic::StateKickedNegative, -1.515f},
        {1.0f, 60.0f, SwingerLogic::StateKickedPositive, 0.015f},
        {1.5f, 0.0f, SwingerLogic::StateKickedPositive, 1.515f},
        {2.0f, -60.0f, SwingerLogic::StateKickedPositive, 0.015f},
    };
    for (const SwingStart& start : starts)
    {
        SCOPED_TRACE(start.offset);
        static float offset;
        offset = start.offset;
        SwingerLogic* swinger = Make<SwingerLogic>("SwingerBlade", Hx::Vec3(0, 0, 9), Hx::Mtx33::Identity(),
                                                   [](SwingerLogic& s) { s.initialOffset = offset; });
        ASSERT_NE(swinger, nullptr);
        Vo::BodyRigid* body = BodyOf(swinger);
        const float a = start.angle * static_cast<float>(M_PI) / 180.0f;
        ExpectNear(body->GetOrientation().GetColumn(2), Hx::Vec3(std::sin(a), 0, std::cos(a)));
        ExpectNear(swinger->GetOwner()->GetTransform().GetOrient().GetColumn(2),
                   Hx::Vec3(std::sin(a), 0, std::cos(a)));
        EXPECT_EQ(swinger->state, start.state);
        ExpectNear(body->GetAngularVelocity(), Hx::Vec3(0, start.kick, 0));
    }
}

// Kicked upright at 1.515 a second with speed 3, the pull of 3 sin(angle) a second squared
// stops it where 1.515^2 / 2 = 3 (1 - cos), cos = 0.6175: about 51.9 degrees, then it swings
// back through upright to the same angle on the other side.
TEST_F(MovingProps, ASwingerSwingsToTheAngleItsKickCarriesIt)
{
    SwingerLogic* swinger = Make<SwingerLogic>("SwingerBlade", Hx::Vec3(0, 0, 9), Hx::Mtx33::Identity(),
                                               [](SwingerLogic& s) { s.initialOffset = 0.5f; });
    ASSERT_NE(swinger, nullptr);
    Vo::BodyRigid* body = BodyOf(swinger);
    float lowest = 0.0f, highest = 0.0f;
    for (int frame = 0; frame < 360; ++frame)
    {
        Run(1);
        const Hx::Vec3 axis = body->GetOrientation().GetColumn(2);
        const float angle = std::atan2(axis.x, axis.z) * 180.0f / static_cast<float>(M_PI);
        lowest = std::min(lowest, angle);
        highest = std::max(highest, angle);
        EXPECT_NEAR(axis.y, 0.0f, 1e-4f);
    }
    EXPECT_NEAR(lowest, -51.9f, 3.0f);
    EXPECT_NEAR(highest, 51.9f, 3.0f);
    ExpectNear(body->GetPosition(), Hx::Vec3(0, 0, 9), 1e-4f);
}

// Developer pause turns the swinger back to rest; turning it there makes the new rest; back in
// play it sets up again from that rest, swinging about its second axis as placed.
TEST_F(MovingProps, ASwingerTakesItsEditsInDeveloperPause)
{
    SwingerLogic* swinger = Make<SwingerLogic>("SwingerBlade", Hx::Vec3(0, 0, 9), Hx::Mtx33::Identity(),
                                               [](SwingerLogic& s) { s.initialOffset = 1.0f; });
    ASSERT_NE(swinger, nullptr);
    Vo::BodyRigid* body = BodyOf(swinger);
    Run(30);
    states->SetActiveState(Hx::ActivationDevPause);
    Run(1);
    EXPECT_EQ(swinger->state, SwingerLogic::StateSetupNeeded);
    ExpectNear(body->GetOrientation().GetColumn(2), Hx::Vec3(0, 0, 1));
    // Turned a quarter about Z: the swing axis is now world -X.
    body->SetOrientation(Hx::Quat::FromMtx33(Hx::Mtx33(0, -1, 0, 1, 0, 0, 0, 0, 1)));
    swinger->GetOwner()->GetTransform().SetOrient(Hx::Mtx33(0, -1, 0, 1, 0, 0, 0, 0, 1));
    Run(1);
    states->SetActiveState(Hx::ActivationPlay);
    Run(1);
    EXPECT_EQ(swinger->state, SwingerLogic::StateKickedPositive);
    // +60 degrees about the new second axis (-X) tips the third axis toward +Y. The swing kept
    // through the pause turns the prop a little in the physics step before the set-up, which
    // reads the second axis from it: within 0.01.
    ExpectNear(body->GetOrientation().GetColumn(2), Hx::Vec3(0, std::sin(1.0471976f), 0.5f), 0.01f);
}

// Values outside the tweak bars' ranges are clamped into them with one message per prop:
// a slider of speed 0 and range -1 would turn every frame, a min cosine above 1 has no angle.
TEST_F(MovingProps, OutOfRangeDataIsClampedWithOneMessage)
{
    CaptureStderr();
    SliderLogic* slider = Make<SliderLogic>("SliderBlock", Hx::Vec3(0, 0, 2), Hx::Mtx33::Identity(),
                                            [](SliderLogic& s)
                                            {
                                                s.speed = 0.0f;
                                                s.maxDistance = -1.0f;
                                                s.initialOffset = 5.0f;
                                            });
    SwingerLogic* swinger = Make<SwingerLogic>("SwingerBlade", Hx::Vec3(0, 0, 9), Hx::Mtx33::Identity(),
                                               [](SwingerLogic& s)
                                               {
                                                   s.minCosine = 1.5f;
                                                   s.initialOffset = NAN;
                                               });
    ASSERT_TRUE(slider && swinger);
    Run(30);
    // Bad again, as a reload would bring them: no second message.
    slider->speed = 0.0f;
    swinger->minCosine = -3.0f;
    slider->VInitialize(0);
    swinger->VInitialize(0);
    const std::string printed = GetCapturedStderr();
    EXPECT_FLOAT_EQ(slider->speed, 0.01f);
    EXPECT_FLOAT_EQ(slider->maxDistance, 0.01f);
    EXPECT_FLOAT_EQ(slider->initialOffset, 2.0f);
    EXPECT_FLOAT_EQ(swinger->minCosine, -0.99999f);
    EXPECT_FLOAT_EQ(swinger->initialOffset, 0.0f);
    EXPECT_EQ(Occurrences(printed, "is out of range; clamped"), 2);
    const Hx::Vec3 axis = BodyOf(swinger)->GetOrientation().GetColumn(2);
    EXPECT_TRUE(std::isfinite(axis.x) && std::isfinite(axis.z));
}

// On an object without a body a prop has nothing to move: each says so once, however many
// frames it runs.
TEST_F(MovingProps, APropWithoutABodySaysSoOnce)
{
    CaptureStderr();
    for (const int id : {SliderLogic::ComponentId, SwingerLogic::ComponentId})
    {
        Hx::GameObject* object = factory->CreateGameObject();
        object->GetTransform().SetPos(Hx::Vec3(3, 4, 5));
        ASSERT_NE(object->AddComponent(id), nullptr);
        object->Initialize(0);
    }
    Run(30);
    const std::string printed = GetCapturedStderr();
    EXPECT_EQ(Occurrences(printed, "has no body to slide"), 1) << printed;
    EXPECT_EQ(Occurrences(printed, "has no body to swing"), 1) << printed;
}

struct CopyCase
{
    int flags;
    bool withBody;
    Hx::Vec3 expected;
};

// The copier at (1, 2, 3) follows "Leader" at (10, 20, 30) on the axes its flags name, through
// its body when it has one; flags beyond the three axes are dropped with one message.
TEST_F(MovingProps, ACopierFollowsTheAxesItsFlagsName)
{
    Hx::GameObject* leader = factory->CreateObject("SliderBlock");
    ASSERT_NE(leader, nullptr);
    leader->GetTransform().SetPos(Hx::Vec3(10, 20, 30));
    leader->NameObject("Leader");
    const CopyCase cases[] = {
        {0, false, {1, 2, 3}}, {7, false, {10, 20, 30}}, {5, false, {10, 2, 30}},
        {2, true, {1, 20, 3}}, {7, true, {10, 20, 30}},  {8 | 4, false, {1, 2, 30}},
    };
    CaptureStderr();
    for (const CopyCase& c : cases)
    {
        SCOPED_TRACE(c.flags);
        Hx::GameObject* object = factory->CreateObject(c.withBody ? "SliderBlock" : "CopyPosition");
        ASSERT_NE(object, nullptr);
        object->GetTransform().SetPos(Hx::Vec3(1, 2, 3));
        auto* copier =
            c.withBody
                ? object->AddComponent<CopyPositionLogic>()
                : static_cast<CopyPositionLogic*>(object->GetComponent(CopyPositionLogic::ComponentId));
        ASSERT_NE(copier, nullptr);
        copier->objectName = "Leader";
        copier->axisFlags = c.flags;
        object->Initialize(0);
        copier->VUpdate(0.0f);
        ExpectNear(object->GetTransform().GetPos(), Hx::Vec3(1, 2, 3));
        copier->VUpdate(1.0f / 60.0f);
        if (c.withBody)
        {
            ExpectNear(BodyOf(copier)->GetPosition(), c.expected);
            ExpectNear(BodyOf(copier)->GetSavedPosition(), c.expected);
        }
        else
            ExpectNear(object->GetTransform().GetPos(), c.expected);
    }
    EXPECT_EQ(Occurrences(GetCapturedStderr(), "names axes beyond 0 to 2"), 1);
}

} // namespace
