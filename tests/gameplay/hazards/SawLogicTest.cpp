#include "gameplay/hazards/BackAndForthSawLogic.h"
#include "gameplay/hazards/StaticSawLogic.h"
#include "physics/BodyRigid.h"
#include "tests/gameplay/hazards/HazardFixture.h"

#include <cmath>
#include <string>

namespace
{

// The content's saws: scale 1.5, spinning at 12 radians a second; the swinging one 4 either
// side at 1.5 radians of its sine a second. Turned a quarter about Z, a saw's X axis is +Y,
// its Y axis -X and its Z axis +Z.
class Saw : public HazardFixture
{
protected:
    template <typename T> T* MakeSaw(const char* blueprint, int rotAxis, float moveExtents = 4.0f)
    {
        object = factory->CreateObject(blueprint);
        if (!object)
            return nullptr;
        object->GetTransform().SetPos(At);
        object->GetTransform().SetOrient(Turned);
        T* saw = Logic<T>(object);
        saw->rotAxis = rotAxis;
        if constexpr (std::is_same_v<T, BackAndForthSawLogic>)
            saw->moveExtents = moveExtents;
        object->Initialize(0);
        return saw;
    }
    Vo::BodyRigid* Body() { return Logic<Vo::BodyRigid>(object); }

    const Hx::Vec3 At = Hx::Vec3(50.0f, -20.0f, 3.0f);
    const Hx::Mtx33 Turned = Hx::Mtx33::RotateZ(static_cast<float>(M_PI) / 2.0f);
    Hx::GameObject* object = nullptr;
};

TEST_F(Saw, AStaticSawSpinsAboutTheAxisItNames)
{
    const Hx::Vec3 axes[] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
    {
        SCOPED_TRACE(axis);
        ASSERT_NE(MakeSaw<StaticSawLogic>("StaticSaw", axis), nullptr);
        ExpectNear(Body()->GetAngularVelocity(), axes[axis] * 12.0f);
    }
}

// In the editor the axis wraps (3 reads back as 0, -1 as 2), the saw rests at its saved pose,
// and leaving takes the edited pose as the new rest and spins about its axis there.
TEST_F(Saw, AStaticSawRestsInTheEditorAndWrapsItsAxis)
{
    StaticSawLogic* saw = MakeSaw<StaticSawLogic>("StaticSaw", 2);
    ASSERT_NE(saw, nullptr);
    states->SetActiveState(Hx::ActivationDevPause);
    object->GetTransform().SetOrient(Hx::Mtx33::Identity());
    saw->VOnDevPauseBegin();
    ExpectNear(object->GetTransform().GetOrient().GetColumn(0), Hx::Vec3(0, 1, 0));
    ExpectNear(Body()->GetAngularVelocity(), Hx::Vec3());
    const struct
    {
        int edited, shown;
    } wraps[] = {{3, 0}, {-1, 2}, {1, 1}};
    for (const auto& wrap : wraps)
    {
        saw->rotAxis = wrap.edited;
        saw->VUpdate(0.0f);
        EXPECT_EQ(saw->rotAxis, wrap.shown) << wrap.edited;
    }
    object->GetTransform().SetOrient(Hx::Mtx33::Identity());
    states->SetActiveState(Hx::ActivationPlay);
    saw->VOnDevPauseEnd();
    ExpectNear(Body()->GetAngularVelocity(), Hx::Vec3(0.0f, 12.0f, 0.0f));
}

// The first turn in play is logged once, by what the spinner is: the saw blade, whose material
// kills the car, as a hazard; the stunt park's striped post, which harms nothing, as a prop.
TEST_F(Saw, TheFirstTurnIsLoggedAsAHazardOnlyForABladeThatHarms)
{
    const struct
    {
        const char* blueprint;
        const char* line;
        const char* notLine;
    } spinners[] = {{"StaticSaw", "[hazard] static saw turns", "[prop]"},
                    {"StuntRoller", "[prop] harmless spinner turns", "[hazard]"}};
    for (const auto& spinner : spinners)
    {
        SCOPED_TRACE(spinner.blueprint);
        StaticSawLogic* saw = MakeSaw<StaticSawLogic>(spinner.blueprint, 2);
        ASSERT_NE(saw, nullptr);
        testing::internal::CaptureStdout();
        saw->VUpdate(0.0f);
        object->GetTransform().SetOrient(Hx::Mtx33::RotateZ(0.3f));
        saw->VUpdate(0.0f);
        saw->VUpdate(0.0f);
        const std::string printed = testing::internal::GetCapturedStdout();
        const size_t first = printed.find(spinner.line);
        EXPECT_NE(first, std::string::npos) << printed;
        EXPECT_EQ(printed.find(spinner.line, first + 1), std::string::npos) << printed;
        EXPECT_EQ(printed.find(spinner.notLine), std::string::npos) << printed;
    }
}

// At time t the blade stands at start + Y x 4 sin(1.5 t) and spins at 12 sin(1.5 t): after
// updates of 0.2 s the third places it for t = 0.4, sin 0.6 = 0.5646425.
TEST_F(Saw, ASwingingSawIsPlacedAlongItsYAxisAndSpinsWithTheSwing)
{
    BackAndForthSawLogic* saw = MakeSaw<BackAndForthSawLogic>("BackAndForthSaw", 2);
    ASSERT_NE(saw, nullptr);
    ExpectNear(saw->moveDirection, Hx::Vec3(-1, 0, 0));
    for (int update = 0; update < 3; ++update)
        saw->VUpdate(0.2f);
    const float s = 0.5646425f;
    ExpectNear(Body()->GetPosition(), At + Hx::Vec3(-4.0f * s, 0.0f, 0.0f));
    ExpectNear(Body()->GetSavedPosition(), Body()->GetPosition());
    ExpectNear(Body()->GetAngularVelocity(), Hx::Vec3(0.0f, 0.0f, 12.0f * s));

    Hx::GameObject* path = saw->path.getNonConst();
    ASSERT_NE(path, nullptr);
    ExpectNear(path->GetTransform().GetPos(), At);
    ExpectNear(path->GetTransform().GetScale(), Hx::Vec3(0.1875f, 5.875f, 0.01f));
    ExpectNear(path->GetTransform().GetOrient().GetColumn(1), Hx::Vec3(-1, 0, 0));
}

TEST_F(Saw, ASwingingSawWithNoExtentStaysPutButItsSpinStillSwings)
{
    BackAndForthSawLogic* saw = MakeSaw<BackAndForthSawLogic>("BackAndForthSaw", 2, 0.0f);
    ASSERT_NE(saw, nullptr);
    for (int update = 0; update < 3; ++update)
        saw->VUpdate(0.2f);
    ExpectNear(Body()->GetPosition(), At);
    ExpectNear(Body()->GetAngularVelocity(), Hx::Vec3(0.0f, 0.0f, 12.0f * 0.5646425f));
}

// Moved in the editor, the saw swings about its new place from phase 0 again.
TEST_F(Saw, ASwingingSawMovedInTheEditorSwingsAboutItsNewPlace)
{
    BackAndForthSawLogic* saw = MakeSaw<BackAndForthSawLogic>("BackAndForthSaw", 2);
    ASSERT_NE(saw, nullptr);
    saw->VUpdate(0.5f);
    saw->VUpdate(0.5f);
    states->SetActiveState(Hx::ActivationDevPause);
    saw->VOnDevPauseBegin();
    ExpectNear(Body()->GetPosition(), At);
    EXPECT_EQ(saw->time, 0.0f);
    const Hx::Vec3 moved = At + Hx::Vec3(0.0f, 10.0f, 0.0f);
    object->GetTransform().SetPos(moved);
    saw->VUpdate(0.0f);
    ExpectNear(saw->path.getNonConst()->GetTransform().GetPos(), moved);
    states->SetActiveState(Hx::ActivationPlay);
    saw->VOnDevPauseEnd();
    saw->VUpdate(0.2f);
    saw->VUpdate(0.2f);
    ExpectNear(Body()->GetPosition(), moved + Hx::Vec3(-4.0f * std::sin(0.3f), 0.0f, 0.0f));
}

// A "RotAxis" outside 0..2 from data is held to the nearest axis, reported once; switched off
// the saw takes its strip away, and switched on again shows it again.
TEST_F(Saw, AnAxisOutOfRangeIsClampedAndTheStripFollowsTheSwitch)
{
    testing::internal::CaptureStderr();
    BackAndForthSawLogic* saw = MakeSaw<BackAndForthSawLogic>("BackAndForthSaw", 7);
    if (saw)
        saw->VOnDevPauseEnd();
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(saw, nullptr);
    EXPECT_EQ(saw->rotAxis, 2);
    EXPECT_NE(log.find("\"RotAxis\" 7 is outside 0 to 2; clamped"), std::string::npos) << log;
    EXPECT_EQ(log.find("clamped"), log.rfind("clamped"));

    const Hx::GameObjectHandle strip = saw->path;
    saw->Sleep();
    Frame();
    EXPECT_EQ(strip.get(), nullptr);
    saw->Awake();
    EXPECT_NE(saw->path.get(), nullptr);
}

} // namespace
