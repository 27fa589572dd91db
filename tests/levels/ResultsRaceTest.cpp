#include "frontend/PlayerData.h"
#include "graphics/components/Text.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "levels/FormatRaceTime.h"
#include "tests/frontend/UserHome.h"
#include "tests/levels/RaceFixture.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

const char* const Level = "campaign_1.xml";

// The first campaign level raced from its recording with the menus running in the game's
// loop and the save data and score tables in a home of their own. Every set-up is a new start
// of the game: a new score store reads the tables from the disk.
class ResultsRace : public RaceFixture
{
protected:
    void SetUp() override
    {
        // The home's folder became the working one; the game runs in its data tree.
        std::filesystem::current_path(TARVIC_SOURCE_DIR "/content");
        store.reset();
        store.emplace();
        RaceFixture::SetUp();
        levels.LoadLevelSets();
        ASSERT_TRUE(levels.SetCurrentLevelSet("Campaign"));
        core->AddSystem(&menus, false);
        menus.VInitialize();
    }

    // From the start of a race to the finish as the game started in the campaign's class races
    // it (tests/data/e2e/campaign_1.txt), then the input of the devices.
    void RaceToTheFinish()
    {
        ASSERT_TRUE(drive->LoadFile(TARVIC_TEST_DATA "/e2e/campaign_1.txt"));
        ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceCountdown; }, 600));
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

    // The file's inode, 0 for none: a moved file keeps it.
    static ino_t FileId(const std::string& path)
    {
        struct stat status = {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
    }

    UserHome home;
    Vo::PlayerData player;
    std::optional<Vo::LocalScores> store;
};

// Two finishes of one level with a quit between them: each asks for the initials, the second
// typed "b" for "B"; the results then list both runs, the newer (as fast, so ahead) pulsing,
// their ghosts stand in places 0 and 1, and the next start reads both rows back from the disk.
TEST_F(ResultsRace, TwoFinishesAreNamedRankedAndKept)
{
    player.SetUsername("XYZ");
    Vo::ScoreSet* local = store->GetScoreSet(Level, Vo::ScoreCategory_Local, true);
    ASSERT_NE(local, nullptr);
    local->records.clear();
    float times[2] = {};
    ino_t ghosts[2] = {};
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

        const std::vector<std::string> places = Places();
        if (run == 0)
            EXPECT_EQ(places, std::vector<std::string>({"1st. XYZ"}));
        else
            EXPECT_EQ(places, std::vector<std::string>({"1st. BYZ", "2nd. XYZ"}));
        EXPECT_EQ(menus.playerRankShown, 0);
        EXPECT_EQ(TextOf(menus.pulsingTexts[0]), places[0]);
        EXPECT_EQ(TextOf(menus.pulsingTexts[1]), FormatRaceTime(true, times[run]));
        Frame();
        const Text* pulsing =
            static_cast<Text*>(menus.pulsingTexts[0].getNonConst()->GetComponent(Text::ComponentId));
        EXPECT_LT(pulsing->color.x, 0.95f) << "the player's row pulses towards green";

        // The run's ghost took its place: after the second run the first one's file stands
        // one place down (moved, so the same file).
        ghosts[run] = FileId(store->GetLocalGhostPath(Level, 0));
        EXPECT_NE(ghosts[run], 0u);
        if (run == 1)
        {
            EXPECT_NE(ghosts[1], ghosts[0]);
            EXPECT_EQ(FileId(store->GetLocalGhostPath(Level, 1)), ghosts[0]);
        }

        // "Continue" leads on.
        Tap(Hx::key_RETURN);
        EXPECT_EQ(RaceState(), Vo::BaseLevel::RaceFadingOut);
        EXPECT_FALSE(menus.pauseBlocked);
        const std::string log = StopLog();
        EXPECT_EQ(Count(log, "Finish!!"), 1) << log;
    }
    EXPECT_EQ(times[0], times[1]);

    TearDown();
    SetUp();
    const Vo::ScoreSet* kept = store->GetScoreSet(Level, Vo::ScoreCategory_Local, false);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->records.size(), 2u);
    EXPECT_EQ(kept->records[0].initials, "BYZ");
    EXPECT_EQ(kept->records[1].initials, "XYZ");
    EXPECT_EQ(kept->records[1].time, times[0]);
}

} // namespace
