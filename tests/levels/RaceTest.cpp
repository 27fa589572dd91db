#include "tests/levels/RaceFixture.h"

#include "levels/ChallengeLevel.h"

#include <string>

namespace
{

bool Has(const std::string& log, const char* text)
{
    return log.find(text) != std::string::npos;
}

using RaceFlow = RaceFixture;

// The first level of the set from its load: intro, the countdown with its numbers, the race
// with the car driving, the finish in the end tunnel with its log lines, the results passed
// on by the menus' stand-in, the fade, and the second level of the set through the restarter.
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

        ASSERT_TRUE(RunUntil([this] { return levels.GetCurrentLevel() == 1 && RaceState() == 1; }, 600));
        EXPECT_EQ(states->GetCurrentLevel()->GetName(), "CampaignLevel");
        EXPECT_EQ(states->GetPreviousLevel()->GetName(), "LevelRestarterLevel");
        const std::string log = StopLog();
        EXPECT_EQ(Count(log, "Finish!!"), 1) << log;
        // Objects the level lacks are reported once per load, however often they are asked for.
        EXPECT_EQ(Count(log, "no object \"hud_main\""), 2) << log;
        EXPECT_EQ(Count(log, "no blueprint \"vararav\""), 2) << log;
        EXPECT_TRUE(Has(log, "BaseLevel> Ranking is -1")) << log;
        EXPECT_TRUE(Has(log, "[level] entering LevelRestarterLevel")) << log;
        EXPECT_EQ(Count(log, "[level] entering CampaignLevel"), 2) << log;
        EXPECT_TRUE(Has(log, "[level] CampaignLevel loads Levels/../../tests/data/levels/race_straight.xml")) << log;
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
    ASSERT_TRUE(RunUntil([this] { return states->GetCurrentLevel()->GetName() == "LevelRestarterLevel"; }, 200));
    ASSERT_TRUE(RunUntil(
        [this] { return states->GetCurrentLevel()->GetName() == "ChallengeLevel" && RaceState() == 1; }, 20));
    EXPECT_EQ(levels.GetCurrentLevel(), 2);
    EXPECT_FALSE(Car()->respawnAllowed);
    const std::string log = StopLog();
    EXPECT_EQ(Count(log, "BaseLevel> Restarting now."), 1) << log;
    EXPECT_EQ(Count(log, "Finish!!"), 0) << log;
}

// Escape pauses the race (its clock stands while the game steps by 0) and opens the pause menu;
// Escape again closes it and the race goes on.
TEST_F(RaceFlow, EscapePausesAndResumesTheRace)
{
    StartLevel(0, "race_gas.txt");
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));
    Run(30);
    ASSERT_TRUE(drive->Load("1 key_W\n2 key_W key_ESCAPE\n3 key_W\n"));
    Run(3);
    EXPECT_EQ(states->GetActiveState(), 1);
    EXPECT_FALSE(menus.IsPageStackEmpty());
    const double pausedAt = Race()->GetRaceClock();
    Run(60);
    EXPECT_EQ(Race()->GetRaceClock(), pausedAt);
    EXPECT_EQ(states->GetActiveState(), 1);

    ASSERT_TRUE(drive->Load("1 key_W\n2 key_W key_ESCAPE\n3 key_W\n"));
    Run(3);
    EXPECT_EQ(states->GetActiveState(), 0);
    EXPECT_TRUE(menus.IsPageStackEmpty());
    Run(30);
    EXPECT_NEAR(Race()->GetRaceClock(), pausedAt + 0.5, 0.05);
    EXPECT_EQ(RaceState(), Vo::BaseLevel::RaceRacing);
}

// Where the story goes after a level's end: a level that a later part of the game shows.
class StoryLevel : public Hx::Level
{
public:
    void VLoad() override {}
    void VUnload() override {}
    void VOnUpdate(float) override {}
};

// The last level of a set in story mode (the default) ends in the campaign's outro, after the
// results and their fade.
TEST_F(RaceFlow, LastLevelOfTheSetLeadsToTheOutro)
{
    states->RegisterLevel(new StoryLevel, "CampaignOutroLevel");
    StartLevel(2, "race_gas.txt");
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));
    ASSERT_TRUE(DriveIntoEndTunnel());
    ASSERT_TRUE(RunUntil([this] { return states->GetCurrentLevel()->GetName() == "CampaignOutroLevel"; }, 600));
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
    ASSERT_TRUE(RunUntil([this] { return states->GetCurrentLevel()->GetName() == "CampaignIntroLevel"; }, 300));
}

} // namespace
