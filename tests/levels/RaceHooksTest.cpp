#include "tests/levels/RaceFixture.h"

#include "frontend/PlayerData.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "hexmoor/input/Input_.h"
#include "platform/GamePads.h"
#include "tests/frontend/UserHome.h"

#include <SDL.h>
#include <filesystem>
#include <optional>

namespace
{

// A race of the test straight with a virtual SDL game controller in the first pad slot, the
// save data and the achievement tracker: what the race itself adds to the player's progress
// and how it holds and releases the pad's rumble.
class RaceHooks : public RaceFixture
{
protected:
    void SetUp() override
    {
        // The home's folder became the working one; the game runs in its data tree.
        std::filesystem::current_path(TARVIC_SOURCE_DIR "/content");
        RaceFixture::SetUp();
        core->AddSystem(&menus, false);
        menus.VInitialize();
        player.emplace();
        tracking.emplace();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "race hooks pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        Hx::Input_::DetectXPads();
        ASSERT_TRUE(Hx::Input_::GetPad(0)->connected);
    }

    void TearDown() override
    {
        RaceFixture::TearDown();
        tracking.reset();
        player.reset();
        Platform::GamePads::CloseAll();
        if (device >= 0)
            SDL_JoystickDetachVirtual(device);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    static bool RumbleHeld() { return Hx::Input_::GetPad(0)->rumblePaused; }

    UserHome home;
    std::optional<Vo::PlayerData> player;
    std::optional<Vo::PlayerFeedbackTracking> tracking;
    int device = -1;
};

// A minute short of an hour at the wheel, a clean run of the straight: the race's seconds are
// added to "Time Played" as minutes and cross the hour (achievement 7), and the finish without
// a death earns achievement 25. The pad may rumble while racing; the pause holds it and the
// resume lets it go; the results hold it again until "Continue".
TEST_F(RaceHooks, TheRaceCountsItsTimeAwardsACleanRunAndHoldsTheRumble)
{
    player->SetStatistic(Vo::PlayerData::TimePlayed, 59.99);
    Hx::Input_::PauseRumble(true, 0);
    StartLevel(0, "race_gas.txt");
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));
    EXPECT_FALSE(RumbleHeld()) << "entering the race lets the pad shake";
    drive->Run(30);

    ASSERT_TRUE(drive->Load("1 key_W\n2 key_W key_ESCAPE\n3 key_W\n"));
    drive->Run(3);
    ASSERT_EQ(states->GetActiveState(), 1);
    EXPECT_TRUE(RumbleHeld());
    ASSERT_TRUE(drive->Load("1 key_W key_ESCAPE\n2 key_W\n"));
    drive->Run(3);
    ASSERT_EQ(states->GetActiveState(), 0);
    EXPECT_FALSE(RumbleHeld());
    EXPECT_FALSE(tracking->IsAwarded(25));

    ASSERT_TRUE(DriveIntoEndTunnel());
    ASSERT_EQ(RaceState(), Vo::BaseLevel::RaceFinished);
    const double minutes = 59.99 + Race()->GetFinishTime() / 60.0;
    // Within the frame in which the countdown hands over.
    EXPECT_NEAR(player->GetStatistic(Vo::PlayerData::TimePlayed), minutes, 1.0 / 60.0 / 60.0 * 1.5);
    EXPECT_TRUE(tracking->IsAwarded(7));
    EXPECT_TRUE(tracking->IsAwarded(25));
    EXPECT_FALSE(tracking->IsAwarded(8)) << "the wings never opened";

    const auto top = [this] { return menus.GetTopPage() ? menus.GetTopPage()->kind : -1; };
    ASSERT_TRUE(RunUntil([&top] { return top() == MenuManager_::PageNameEntry; }, 300));
    EXPECT_TRUE(RumbleHeld());
    menus.DoAction(62);
    menus.DoAction(51);
    EXPECT_FALSE(RumbleHeld());
}

// A wreck on the way (a hard reset) spoils the clean run: no achievement 25 at the finish.
TEST_F(RaceHooks, ARunWithADeathEarnsNoCleanRunAchievement)
{
    StartLevel(0, "race_gas.txt");
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));
    // A hard reset is only taken after half a second of driving.
    drive->Run(40);
    ASSERT_TRUE(drive->Load("1 key_BACK\n2\n"));
    ASSERT_TRUE(RunUntil([this] { return tracking->GetRunCounters().resets > 0; }, 10));
    // Once the car is back on the road, the finish gate reports it.
    ASSERT_TRUE(RunUntil([this] { return Car()->GetState() == CarLogic::StateDriving; }, 300));
    Vo::LevelFinishedMessage finished(true);
    Hx::Message_System::GetInstance()->Send(&finished);
    ASSERT_EQ(RaceState(), Vo::BaseLevel::RaceFinished);
    EXPECT_FALSE(tracking->IsAwarded(25));
}

// The wings opened in the air after a jump: achievement 8.
TEST_F(RaceHooks, OpeningTheWingsEarnsItsAchievement)
{
    StartLevel(0, "race_gas.txt");
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));
    drive->Run(20);
    ASSERT_TRUE(drive->Load("1 key_W key_SPACE\n2 key_W\n10 key_W key_E\n11 key_W\n"));
    drive->Run(14);
    ASSERT_TRUE(Car()->wings);
    EXPECT_TRUE(tracking->IsAwarded(8));
}

} // namespace
