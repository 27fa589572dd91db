#include "tests/frontend/FeedbackWorld.h"

#include "frontend/TutorialDistanceCheck.h"
#include "frontend/TutorialInfoDisplay.h"
#include "graphics/components/Text.h"
#include "hexmoor/input/InputRecording.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/GameObject.h"

#include <cmath>
#include <string>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// A frame of 1/64 s keeps the timers' sums exact.
constexpr float Frame = 1.0f / 64.0f;

// The tutorial's display, a distance check of radius 10 at the origin and the car, on the
// feedback world's announcer and a 1280 x 720 screen.
class TutorialPromptTest : public FeedbackWorld
{
protected:
    void SetUp() override
    {
        FeedbackWorld::SetUp();
        factory.RegisterComponent("TutorialInfoDisplay", TutorialInfoDisplay::ComponentId,
                                  new Hx::ComponentCreator<TutorialInfoDisplay>);
        factory.RegisterComponent("TutorialDistanceCheck", TutorialDistanceCheck::ComponentId,
                                  new Hx::ComponentCreator<TutorialDistanceCheck>);
        Hx::GameObject* displayObject = factory.CreateGameObject();
        text = displayObject->AddComponent<Text>();
        display = displayObject->AddComponent<TutorialInfoDisplay>();
        for (int number = 0; number < TutorialInfoDisplay::CaseCount; ++number)
            display->cases[number] = {"keys " + std::to_string(number), "pad " + std::to_string(number)};
        factory.SetObjectName(displayObject->GetHandle(), "Tutorial_Display");
        displayObject->Initialize(0);
        Hx::GameObject* checkObject = factory.CreateGameObject();
        check = checkObject->AddComponent<TutorialDistanceCheck>();
        check->distanceCheck = 10.0f;
        check->minTimeToDisplay = 2.0f;
        checkObject->Initialize(0);
        car = factory.CreateGameObject();
        factory.SetObjectName(car->GetHandle(), "Car");
    }

    void TearDown() override
    {
        Hx::Input_::SetReplay(nullptr);
        FeedbackWorld::TearDown();
    }

    void Step()
    {
        check->VUpdate(Frame);
        display->VUpdate(Frame);
    }

    void PlaceCar(float distance) { car->GetTransform().SetPos(Hx::Vec3(distance, 0, 0)); }

    Hx::Input_ input;
    Text* text = nullptr;
    TutorialInfoDisplay* display = nullptr;
    TutorialDistanceCheck* check = nullptr;
    Hx::GameObject* car = nullptr;
};

// Driving through a check with a minimum time of 2 s keeps its case asked for 2 s (128 frames)
// although the car left at once; the prompt grows in by 12.5 % of the remaining way a frame,
// at the top centre of the screen, and fades out the same way once nothing asks for it.
TEST_F(TutorialPromptTest, ACheckKeepsItsCaseUpForItsMinimumTimeAndThePromptFadesInAndOut)
{
    check->tutorialCase = 3;
    PlaceCar(5.0f);
    Step();
    EXPECT_FLOAT_EQ(display->GetShownAlpha(), 0.125f);
    EXPECT_FLOAT_EQ(text->scale.x, 0.35f * 720.0f * 0.125f);
    EXPECT_EQ(text->drawMode, Text::DrawHud);
    EXPECT_EQ(text->text, "keys 3");
    const Hx::Vec3 at = display->GetOwner()->GetTransform().GetLocalPos();
    EXPECT_FLOAT_EQ(at.x, 640.0f);
    EXPECT_FLOAT_EQ(at.y, 720.0f - 0.0875f * 720.0f);
    Step();
    EXPECT_FLOAT_EQ(display->GetShownAlpha(), 0.234375f);

    PlaceCar(50.0f);
    for (int frame = 3; frame <= 128; ++frame)
        Step();
    const float full = 1.0f - std::pow(0.875f, 128.0f);
    EXPECT_NEAR(display->GetShownAlpha(), full, 1e-5f);
    EXPECT_TRUE(display->IsShown());
    Step();
    EXPECT_NEAR(display->GetShownAlpha(), full * 0.875f, 1e-5f);
    EXPECT_FALSE(display->IsShown());
    for (int frame = 0; frame < 64; ++frame)
        Step();
    EXPECT_LT(display->GetShownAlpha(), 0.001f);
}

// A case is worded for the keyboard until the first pad is connected; each case's lines are
// queued once a level (case 0 reads two, in order), however often the car comes back.
TEST_F(TutorialPromptTest, TheWordingFollowsThePadAndEachCaseIsReadOnce)
{
    display->ShowCase(0);
    EXPECT_EQ(text->text, "keys 0");
    audio.VUpdate(0.0f);
    EXPECT_EQ(audio.GetCurrentAnnouncerEntry().eventId, 0x4FC21801u);
    EXPECT_EQ(NextLine().eventId, 0xD4D4ACD9u);
    EXPECT_EQ(audio.CountQueuedLines(), 0u);
    display->VUpdate(Frame);
    display->ShowCase(0);
    EXPECT_EQ(audio.CountQueuedLines(), 0u);

    Hx::InputRecording pad;
    std::string error;
    ASSERT_TRUE(pad.Parse("1 xpad1_CONNECTED\n", "pad", error)) << error;
    Hx::Input_::SetReplay(&pad);
    input.VUpdate(Frame);
    display->ShowCase(0);
    EXPECT_EQ(text->text, "pad 0");
    EXPECT_EQ(audio.CountQueuedLines(), 0u);
    display->ShowCase(1);
    EXPECT_EQ(text->text, "pad 1");
    EXPECT_EQ(NextLine().eventId, 0x5B8F8300u);
}

// A case outside 0 to 6 is reported once and shows nothing; a check without the car or the
// display does nothing.
TEST_F(TutorialPromptTest, ACaseOutsideTheTableIsReportedOnceAndShowsNothing)
{
    CaptureStdout();
    CaptureStderr();
    check->tutorialCase = 7;
    PlaceCar(0.0f);
    Step();
    Step();
    const std::string log = GetCapturedStdout() + GetCapturedStderr();
    EXPECT_FALSE(display->IsShown());
    EXPECT_EQ(audio.CountQueuedLines(), 0u);
    size_t reports = 0;
    for (size_t at = log.find("the cases run from 0 to 6"); at != std::string::npos;
         at = log.find("the cases run from 0 to 6", at + 1))
        ++reports;
    EXPECT_EQ(reports, 1u) << log;

    check->tutorialCase = 2;
    car->Destroy();
    Step();
    EXPECT_FALSE(display->IsShown());
}

} // namespace
