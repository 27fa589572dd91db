#include "tests/levels/RaceFixture.h"

#include "hexmoor/data/NamedVariables.h"
#include "levels/ChallengeLevel.h"
#include "tests/frontend/MenuItemTexts.h"

#include <string>
#include <vector>

namespace
{

bool Has(const std::string& log, const char* text)
{
    return log.find(text) != std::string::npos;
}

using RaceFlow = RaceFixture;

// The first level of the set from its load: intro, the countdown with its numbers, the race
// with the car driving, the finish in the end tunnel with its log lines, the name accepted
// and "Continue" chosen on the results, the fade, and the second level of the set through the
// restarter.
// The same input gives the same race time on a second run.
TEST_F(RaceFlow, ScriptedRaceFinishesAndMovesOnToTheNextLevel)
{
    float raceTimes[2] = {};
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        if (run)
        {
            TearDown();
            SetUp();
        }
        StartLog();
        StartLevel(0, "race_gas.txt");
        ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceCountdown; }, 10));
        EXPECT_EQ(states->GetCurrentLevel()->GetName(), "CampaignLevel");
        ASSERT_NE(Car(), nullptr);
        EXPECT_EQ(factory->GetGameObject("Car"), Car()->GetOwner());
        ASSERT_TRUE(RunUntil([this] { return factory->GetGameObject("countdown_3") != nullptr; }, 300));
        EXPECT_EQ(RaceState(), Vo::BaseLevel::RaceCountdown);
        EXPECT_LT(Race()->GetRaceClock(), -2.0);
        ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 300));
        EXPECT_EQ(Car()->GetState(), CarLogic::StateDriving);
        EXPECT_FALSE(Car()->inputLocked);
        // The countdown takes its six seconds at 1.3 times the real pace.
        EXPECT_NEAR(drive->GetFrame() / 60.0, 6.0 / 1.3, 0.3);

        ASSERT_TRUE(DriveIntoEndTunnel());
        EXPECT_EQ(RaceState(), Vo::BaseLevel::RaceFinished);
        raceTimes[run] = Race()->GetFinishTime();
        EXPECT_GT(raceTimes[run], 2.0f);
        EXPECT_LT(raceTimes[run], 20.0f);
        // A second finish report changes nothing.
        Vo::LevelFinishedMessage again(true);
        Hx::Message_System::GetInstance()->Send(&again);
        EXPECT_EQ(Race()->GetFinishTime(), raceTimes[run]);

        ASSERT_TRUE(AcceptAndContinue());
        ASSERT_TRUE(RunUntil([this] { return levels.GetCurrentLevel() == 1 && RaceState() == 1; }, 600));
        EXPECT_EQ(states->GetCurrentLevel()->GetName(), "CampaignLevel");
        EXPECT_EQ(states->GetPreviousLevel()->GetName(), "LevelRestarterLevel");
        const std::string log = StopLog();
        EXPECT_EQ(Count(log, "Finish!!"), 1) << log;
        // Objects the level lacks are reported once per load, however often they are asked for.
        EXPECT_EQ(Count(log, "no object \"hud_heat\""), 2) << log;
        // A level without scenery of its own gets the stand-ins.
        for (const char* scenery : {"vararav", "city", "skybox3"})
            EXPECT_EQ(Count(log, ("no blueprint \"" + std::string(scenery) + "\"").c_str()), 0) << log;
        EXPECT_TRUE(Has(log, "BaseLevel> Ranking is -1")) << log;
        EXPECT_TRUE(Has(log, "[level] entering LevelRestarterLevel")) << log;
        EXPECT_EQ(Count(log, "[level] entering CampaignLevel"), 2) << log;
        EXPECT_TRUE(Has(log, "[level] CampaignLevel loads Levels/../../tests/data/levels/race_straight.xml"))
            << log;
    }
    EXPECT_EQ(raceTimes[0], raceTimes[1]);
}

// The challenge: a hard reset wrecks the car, which does not respawn; half a second later the
// car's message asks for the restart, which fades out and loads the challenge afresh through
// the restarter.
TEST_F(RaceFlow, ChallengeWreckRestartsTheLevel)
{
    StartLog();
    StartLevel(2, "challenge_wreck.txt");
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));
    ASSERT_NE(dynamic_cast<Vo::ChallengeLevel*>(Race()), nullptr);
    EXPECT_FALSE(Car()->respawnAllowed);
    ASSERT_TRUE(RunUntil([this] { return Car() && Car()->GetState() == CarLogic::StateWrecked; }, 200));
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRestarting; }, 60));
    EXPECT_EQ(Car()->GetState(), CarLogic::StateHidden);
    ASSERT_TRUE(
        RunUntil([this] { return states->GetCurrentLevel()->GetName() == "LevelRestarterLevel"; }, 200));
    ASSERT_TRUE(RunUntil(
        [this] { return states->GetCurrentLevel()->GetName() == "ChallengeLevel" && RaceState() == 1; }, 20));
    EXPECT_EQ(levels.GetCurrentLevel(), 2);
    EXPECT_FALSE(Car()->respawnAllowed);
    const std::string log = StopLog();
    EXPECT_EQ(Count(log, "BaseLevel> Restarting now."), 1) << log;
    EXPECT_EQ(Count(log, "Finish!!"), 0) << log;
}

// Closing the game in the middle of a challenge unloads the level without its exit; the core
// deletes it afterwards, so its subscription to the car's message must go with the unload.
class ChallengeShutdown : public RaceFixture
{
protected:
    static int CarOutListeners()
    {
        return Hx::Message_System::GetInstance()->CountListeners(Vo::ChallengeLevel::CarOutMessageId);
    }

    void TearDown() override
    {
        RaceFixture::TearDown();
        EXPECT_EQ(CarOutListeners(), listenersBefore);
    }

    int listenersBefore = 0;
};

TEST_F(ChallengeShutdown, TheLevelLeavesNoListenerBehind)
{
    listenersBefore = CarOutListeners();
    StartLevel(2, "challenge_wreck.txt");
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));
    ASSERT_NE(dynamic_cast<Vo::ChallengeLevel*>(Race()), nullptr);
    EXPECT_EQ(CarOutListeners(), listenersBefore + 1);
}

// Where the story goes after a level's end: a level that a later part of the game shows.
class StoryLevel : public Hx::Level
{
public:
    void VLoad() override {}
    void VUnload() override {}
    void VOnUpdate(float) override {}
};

// The menus run after the level in each frame, on the same input, as in the game.
void RunWithMenus(FixedStepDrive& drive, MenuManager_& menus, int frames)
{
    for (int frame = 0; frame < frames; ++frame)
    {
        drive.Run(1);
        menus.VUpdate(1.0f / 60.0f);
    }
}

// Escape opens the pause page with "Resume" focused and stops the race clock; Enter's press
// and release on "Resume" closes the page, and the clock goes on from where it stopped. A
// second pause, Up twice round the ring to "Main Menu" and Enter leave the race for the main
// menu once "Yes" answers "Quit To Main Menu?". The test level keeps scores, so "High Scores"
// is offered.
TEST_F(RaceFlow, ThePausePageResumesTheRaceAndLeavesIt)
{
    states->RegisterLevel(new StoryLevel, "MainMenuLevel");
    menus.VInitialize();
    StartLevel(0, "race_gas.txt");
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));
    RunWithMenus(*drive, menus, 30);

    ASSERT_TRUE(drive->Load("1 key_W\n2 key_W key_ESCAPE\n3 key_W\n"));
    RunWithMenus(*drive, menus, 3);
    EXPECT_EQ(states->GetActiveState(), 1);
    ASSERT_FALSE(menus.IsPageStackEmpty());
    const MenuPage& page = *menus.GetTopPage();
    EXPECT_EQ(page.kind, MenuManager_::PagePause);
    const std::vector<std::string> pauseTexts = {"Paused",       "Resume",      "Restart",
                                                 "Achievements", "High Scores", "Controls",
                                                 "Options",      "Main Menu",   "Quit Game"};
    ASSERT_EQ(TopTexts(menus), pauseTexts);
    EXPECT_TRUE(page.focus == page.items[1]) << "Resume is focused";
    const double pausedAt = Race()->GetRaceClock();
    RunWithMenus(*drive, menus, 60);
    EXPECT_EQ(Race()->GetRaceClock(), pausedAt);
    EXPECT_EQ(states->GetActiveState(), 1);

    ASSERT_TRUE(drive->Load("1\n2 key_RETURN\n3\n"));
    RunWithMenus(*drive, menus, 2);
    EXPECT_FALSE(menus.IsPageStackEmpty()) << "the press only arms Resume";
    RunWithMenus(*drive, menus, 1);
    EXPECT_TRUE(menus.IsPageStackEmpty()) << "the release resumes";
    EXPECT_EQ(Race()->GetRaceClock(), pausedAt);
    RunWithMenus(*drive, menus, 30);
    EXPECT_EQ(states->GetActiveState(), 0);
    EXPECT_NEAR(Race()->GetRaceClock(), pausedAt + 0.5, 0.05);
    EXPECT_EQ(RaceState(), Vo::BaseLevel::RaceRacing);

    ASSERT_TRUE(drive->Load("1 key_ESCAPE\n2\n3 key_UP\n4\n5 key_UP\n6\n7 key_RETURN\n8\n"));
    RunWithMenus(*drive, menus, 6);
    ASSERT_FALSE(menus.IsPageStackEmpty());
    const MenuPage& again = *menus.GetTopPage();
    ASSERT_EQ(again.items.size(), pauseTexts.size());
    EXPECT_TRUE(again.focus == again.items[7]) << "Main Menu is focused";
    const double secondPauseAt = Race()->GetRaceClock();
    RunWithMenus(*drive, menus, 2);
    EXPECT_EQ(Race()->GetRaceClock(), secondPauseAt);
    ASSERT_EQ(menus.GetTopPage()->kind, MenuManager_::PageQuitToMainMenu);
    ASSERT_TRUE(drive->Load("1\n2 key_RETURN\n3\n"));
    RunWithMenus(*drive, menus, 3);
    EXPECT_FALSE(menus.pauseBlocked);
    ASSERT_TRUE(RunUntil([this] { return states->GetCurrentLevel()->GetName() == "MainMenuLevel"; }, 300));
}

// In the credits the pause page offers no "High Scores", though the level keeps scores:
// "Restart" sits directly above "Achievements", and "Controls" follows it.
TEST_F(RaceFlow, InTheCreditsThePausePageHasNoHighScores)
{
    Hx::NamedVariables::GetInstance()->GetOrCreate("Currently In Credits", "0")->SetText("1");
    menus.VInitialize();
    StartLevel(0, "race_gas.txt");
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));
    ASSERT_TRUE(drive->Load("1 key_ESCAPE\n2\n"));
    RunWithMenus(*drive, menus, 2);
    ASSERT_FALSE(menus.IsPageStackEmpty());
    EXPECT_EQ(TopTexts(menus), (std::vector<std::string>{"Paused", "Resume", "Restart", "Achievements",
                                                         "Controls", "Options", "Main Menu", "Quit Game"}));
    Hx::NamedVariables::GetInstance()->GetOrCreate("Currently In Credits", "0")->SetText("0");
}

// The last level of a set in story mode (the default) ends in the campaign's outro, after the
// results and their fade.
TEST_F(RaceFlow, LastLevelOfTheSetLeadsToTheOutro)
{
    states->RegisterLevel(new StoryLevel, "CampaignOutroLevel");
    StartLevel(2, "race_gas.txt");
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));
    ASSERT_TRUE(DriveIntoEndTunnel());
    ASSERT_TRUE(AcceptAndContinue());
    ASSERT_TRUE(
        RunUntil([this] { return states->GetCurrentLevel()->GetName() == "CampaignOutroLevel"; }, 600));
}

// The tutorial's finish fades out at once, without results, and in story mode leads into the
// campaign's intro.
TEST_F(RaceFlow, TutorialFinishLeadsIntoTheStory)
{
    states->RegisterLevel(new StoryLevel, "CampaignIntroLevel");
    levels.LoadLevelSet(TARVIC_TEST_DATA "/LevelSets/tutorial_test.xml");
    ASSERT_TRUE(levels.SetCurrentLevelSet("Tutorial Test"));
    StartLevel(0, "race_gas.txt");
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));
    EXPECT_EQ(states->GetCurrentLevel()->GetName(), "TutorialLevel");
    ASSERT_TRUE(DriveIntoEndTunnel());
    EXPECT_EQ(RaceState(), Vo::BaseLevel::RaceFadingOut);
    ASSERT_TRUE(
        RunUntil([this] { return states->GetCurrentLevel()->GetName() == "CampaignIntroLevel"; }, 300));
}

// Pause, "Restart", "Yes, Restart", the ghost choice ("Local"), and the race starts again from
// its countdown through the restarter. In the story the choice is skipped.
TEST_F(RaceFlow, RestartFromThePausePageThroughTheGhostChoice)
{
    Hx::NamedVariables* variables = Hx::NamedVariables::GetInstance();
    for (const bool story : {false, true})
    {
        SCOPED_TRACE(story ? "in the story" : "in the arcade");
        variables->GetOrCreate("In Story Mode", "1")->SetText(story ? "1" : "0");
        variables->GetOrCreate("Ghosts Enabled", "1")->SetText("1");
        scores.ghostCategory = 0;
        menus.VInitialize();
        StartLog();
        StartLevel(0, "race_gas.txt");
        ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));
        RunWithMenus(*drive, menus, 10);

        ASSERT_TRUE(drive->Load("1 key_ESCAPE\n2\n3 key_DOWN\n4\n5 key_RETURN\n6\n"));
        RunWithMenus(*drive, menus, 6);
        ASSERT_FALSE(menus.IsPageStackEmpty());
        ASSERT_EQ(menus.GetTopPage()->kind, MenuManager_::PageRestartConfirm);
        EXPECT_EQ(TopTexts(menus),
                  (std::vector<std::string>{"Restart Current Level?", "Yes, Restart", "No"}));
        EXPECT_TRUE(menus.GetTopPage()->focus == menus.GetTopPage()->items[1]);
        ASSERT_TRUE(drive->Load("1\n2 key_RETURN\n3\n"));
        RunWithMenus(*drive, menus, 3);
        if (!story)
        {
            ASSERT_FALSE(menus.IsPageStackEmpty());
            ASSERT_EQ(menus.GetTopPage()->kind, MenuManager_::PageGhostSelect);
            EXPECT_EQ(TopTexts(menus),
                      (std::vector<std::string>{"Select Ghosts to Challenge", "Local", "Online", "Back"}));
            EXPECT_EQ(RaceState(), Vo::BaseLevel::RaceRacing) << "paused while the ghosts are chosen";
            ASSERT_TRUE(drive->Load("1\n2 key_RETURN\n3\n"));
            RunWithMenus(*drive, menus, 3);
            EXPECT_EQ(scores.ghostCategory, 1);
        }
        EXPECT_TRUE(menus.IsPageStackEmpty());
        EXPECT_TRUE(menus.pauseBlocked);
        ASSERT_TRUE(
            RunUntil([this] { return states->GetCurrentLevel()->GetName() == "LevelRestarterLevel"; }, 300));
        ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceCountdown; }, 30));
        EXPECT_EQ(states->GetCurrentLevel()->GetName(), "CampaignLevel");
        EXPECT_EQ(levels.GetCurrentLevel(), 0);
        ASSERT_TRUE(RunUntil([this] { return factory->GetGameObject("countdown_3") != nullptr; }, 300));
        const std::string log = StopLog();
        EXPECT_EQ(Count(log, "BaseLevel> Restarting now."), 1) << log;
        TearDown();
        SetUp();
    }
}

} // namespace
