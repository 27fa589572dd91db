#include "tests/levels/RaceFixture.h"

#include <string>

namespace
{

// The game's own level sets (content/LevelSets/levelsets.manifest) in place of the test set.
class CampaignRace : public RaceFixture
{
protected:
    void SetUp() override
    {
        RaceFixture::SetUp();
        levels.LoadLevelSets();
        ASSERT_TRUE(levels.SetCurrentLevelSet("Campaign"));
    }
};

// The first campaign level raced from its load as `tarvic --fixed-step --input
// tests/data/e2e/campaign_1.txt` races it when started in the campaign's class: the recording's
// frames count from the level's start, the countdown's 6 s at 1.3 times the real pace hand the
// car over and the recorded gas comes on the frame after. The car drives through the intro, the
// countdown and the recorded line to the end tunnel's finish switch without a death, in the
// 40 s to 2 min the level is made for; the ranking follows and, the name accepted and "Continue"
// chosen, the restarter moves on to the second level. The same input gives the same race time
// on a second run.
TEST_F(CampaignRace, RecordedRunOfTheFirstLevelFinishesAndMovesOnToTheSecond)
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
        ASSERT_TRUE(levels.SetCurrentLevelNumber(0));
        ASSERT_TRUE(levels.StartCurrentLevel());
        ASSERT_TRUE(drive->LoadFile(TARVIC_TEST_DATA "/e2e/campaign_1.txt"));
        ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceCountdown; }, 10));
        const int countdown = drive->GetFrame();
        ASSERT_NE(Car(), nullptr);
        ASSERT_TRUE(RunUntil([this] { return factory->GetGameObject("countdown_3") != nullptr; }, 300));
        ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 300));
        EXPECT_NEAR(drive->GetFrame() - countdown, 6.0 / 1.3 * 60.0, 2.0);
        EXPECT_EQ(Car()->GetState(), CarLogic::StateDriving);

        ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceFinished; }, 150 * 60));
        raceTimes[run] = Race()->GetFinishTime();
        EXPECT_GE(raceTimes[run], 40.0f);
        EXPECT_LE(raceTimes[run], 120.0f);

        ASSERT_TRUE(AcceptAndContinue());
        ASSERT_TRUE(RunUntil([this] { return levels.GetCurrentLevel() == 1 && RaceState() == 1; }, 600));
        EXPECT_EQ(states->GetCurrentLevel()->GetName(), "CampaignLevel");
        EXPECT_EQ(states->GetPreviousLevel()->GetName(), "LevelRestarterLevel");
        const std::string log = StopLog();
        EXPECT_EQ(Count(log, "[level] CampaignLevel loads Levels/campaign_1.xml"), 1) << log;
        EXPECT_EQ(Count(log, "[car] death"), 0) << log;
        EXPECT_EQ(Count(log, "Finish!!"), 1) << log;
        EXPECT_EQ(Count(log, "BaseLevel> Ranking is"), 1) << log;
        EXPECT_EQ(Count(log, "[level] entering LevelRestarterLevel"), 1) << log;
        EXPECT_EQ(Count(log, "[level] CampaignLevel loads Levels/campaign_2.xml"), 1) << log;
    }
    EXPECT_EQ(raceTimes[0], raceTimes[1]);
}

} // namespace
