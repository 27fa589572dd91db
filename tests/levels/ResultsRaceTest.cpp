#include "frontend/PlayerData.h"
#include "graphics/components/Text.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "levels/FormatRaceTime.h"
#include "tests/frontend/UserHome.h"
#include "tests/levels/RaceFixture.h"

#include <string>
#include <vector>

namespace
{

const char* const Level = "campaign_1.xml";

// The first campaign level raced from its recording with the menus running in the game's
// loop, the save data and score tables in a home of their own, and the Local table of the
// level empty at the start.
class ResultsRace : public RaceFixture
{
protected:
    void SetUp() override
    {
        RaceFixture::SetUp();
        levels.LoadLevelSets();
        ASSERT_TRUE(levels.SetCurrentLevelSet("Campaign"));
        core->AddSystem(&menus, false);
        menus.VInitialize();
        player.SetUsername("XYZ");
        // Restarts skip the ghost selection.
        Hx::NamedVariables::GetInstance()->GetOrCreate("Ghosts Enabled", "1")->SetText("0");
        Vo::ScoreSet* local = scores.GetScoreSet(Level, Vo::ScoreCategory_Local, true);
        ASSERT_NE(local, nullptr);
        local->records.clear();
    }

    // From the countdown of a (re)started race to the finish, then the input of the devices.
    void RaceToTheFinish()
    {
        ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceCountdown; }, 600));
        ASSERT_TRUE(drive->LoadFile(TARVIC_TEST_DATA "/race/campaign_1.txt"));
        ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceFinished; }, 150 * 60));
        Hx::Input_::SetReplay(nullptr);
        Hold({});
    }

    int TopKind() { return menus.GetTopPage() ? menus.GetTopPage()->kind : -1; }

    // A key pressed for a frame and let go for one.
    void Tap(int code)
    {
        Hold({code});
        Frame();
        Hold({});
        Frame();
    }

    static std::string TextOf(const Hx::GameObjectHandle& handle)
    {
        Hx::GameObject* object = handle.getNonConst();
        const Text* text = object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
        return text ? text->text : "(none)";
    }
    // The place texts of the results page's rows.
    std::vector<std::string> Places()
    {
        std::vector<std::string> places;
        const MenuPage& page = *menus.GetTopPage();
        for (size_t i = menus.scoreRowsKept; i < page.extras.size(); i += 4)
            places.push_back(TextOf(page.extras[i]));
        return places;
    }

    UserHome home;
    Vo::PlayerData player;
};

// Two finishes of one level: each asks for the initials, the second typed "b" for "B"; the
// results then list both runs, the newer (as fast, so ahead) pulsing; a new start reads both
// back from the disk.
TEST_F(ResultsRace, TwoFinishesAreNamedRankedAndKept)
{
    StartLog();
    ASSERT_TRUE(levels.SetCurrentLevelNumber(0));
    ASSERT_TRUE(levels.StartCurrentLevel());
    float times[2] = {};
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        RaceToTheFinish();
        times[run] = Race()->GetFinishTime();
        ASSERT_TRUE(RunUntil([this] { return TopKind() == MenuManager_::PageNameEntry; }, 150));
        EXPECT_TRUE(menus.pauseBlocked);
        if (run == 1)
        {
            Hx::Input_::SetTypedCharacter('b');
            Frame();
            EXPECT_EQ(TextOf(factory->GetGameObject("NameEntry_Initial0")->GetHandle()), "B");
            EXPECT_EQ(player.GetUsername(), "BYZ");
        }
        // To "Accept" and press it.
        for (int step = 0; step < 3 && menus.GetTopPage()->focus != menus.GetTopPage()->items.back(); ++step)
            Tap(Hx::key_RIGHT);
        Tap(Hx::key_RETURN);
        ASSERT_EQ(TopKind(), MenuManager_::PageResults);

        const std::string time = FormatRaceTime(true, times[run]);
        const std::vector<std::string> places = Places();
        if (run == 0)
            EXPECT_EQ(places, std::vector<std::string>({"1st. XYZ"}));
        else
            EXPECT_EQ(places, std::vector<std::string>({"1st. BYZ", "2nd. XYZ"}));
        EXPECT_EQ(menus.playerRankShown, 0);
        EXPECT_EQ(TextOf(menus.pulsingTexts[0]), places[0]);
        EXPECT_EQ(TextOf(menus.pulsingTexts[1]), time);
        Frame();
        const Text* pulsing = static_cast<Text*>(menus.pulsingTexts[0].getNonConst()->GetComponent(Text::ComponentId));
        EXPECT_LT(pulsing->color.x, 0.95f) << "the player's row pulses towards green";

        if (run == 0)
        {
            // "Yes, Restart" without ghosts: the level starts again.
            menus.DoAction(32);
            ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceIntro; }, 600));
        }
    }
    EXPECT_EQ(times[0], times[1]);

    Tap(Hx::key_RETURN);
    EXPECT_EQ(RaceState(), Vo::BaseLevel::RaceFadingOut) << "Continue leads on";
    EXPECT_FALSE(menus.pauseBlocked);
    const std::string log = StopLog();
    EXPECT_EQ(Count(log, "Finish!!"), 2) << log;

    Vo::LocalScores restarted;
    restarted.LoadScoresForLevel(Level);
    const Vo::ScoreSet* kept = restarted.GetScoreSet(Level, Vo::ScoreCategory_Local, false);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->records.size(), 2u);
    EXPECT_EQ(kept->records[0].initials, "BYZ");
    EXPECT_EQ(kept->records[1].initials, "XYZ");
    EXPECT_EQ(kept->records[1].time, times[0]);
}

} // namespace
