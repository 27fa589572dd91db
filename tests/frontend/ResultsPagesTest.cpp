#include "frontend/LocalScores.h"
#include "frontend/PlayerData.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/messages/MenuButtonUsedMessage.h"
#include "levels/AllLevelData.h"
#include "tests/frontend/MenuWorld.h"
#include "tests/frontend/UserHome.h"
#include "tests/levels/Inbox.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

const Hx::Vec4 PlayerRowColour(0.3f, 0.8f, 0.3f, 1.0f);

// The results and name-entry pages over a timed level that ships no tables, with the score
// tables kept in a home of their own.
class ResultsPages : public MenuWorld
{
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        factory.AddBlueprint("Objects/race.xml");
        levels.LoadLevelSet(TARVIC_TEST_DATA "/LevelSets/results_test.xml");
        ASSERT_TRUE(levels.SetCurrentLevelSet("Results Test"));
        ASSERT_TRUE(levels.SetCurrentLevelNumber(0));
        ASSERT_NE(levels.SetCurrentLevelData(), nullptr);
        level = levels.GetCurrentLevelFile();
        Hx::NamedVariables::GetInstance()->GetOrCreate("IsRealFinish", "1")->SetText("1");
    }

    // The level's table of the category holds these runs (time, initials), best first.
    void Table(int category, const std::vector<std::pair<float, std::string>>& runs)
    {
        Vo::ScoreSet* set = scores.GetScoreSet(level, category, true);
        ASSERT_NE(set, nullptr);
        set->records.clear();
        set->style = levels.GetCurrentLevelData()->scoreStyle;
        for (const auto& [time, initials] : runs)
        {
            Vo::ScoreRecord record;
            record.time = time;
            record.initials = initials;
            set->records.push_back(record);
        }
    }

    Hx::GameObject* ItemWithAction(int action)
    {
        for (const Hx::GameObjectHandle& item : Top().items)
            if (Button(item.getNonConst()) && Button(item.getNonConst())->action == action)
                return item.getNonConst();
        return nullptr;
    }
    static Hx::GameObject* Neighbour(Hx::GameObject* object, int direction)
    {
        return object ? Button(object)->neighbours[direction].getNonConst() : nullptr;
    }
    static Text* TextOf(Hx::GameObject* object)
    {
        return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
    }
    std::string Named(const char* name) const
    {
        Text* text = TextOf(factory.GetGameObject(name));
        return text ? text->text : "(none)";
    }

    // The score rows of the results page: four texts each.
    struct Row
    {
        std::string place, time, score, trick;
        Hx::Vec4 colour;
    };
    std::vector<Row> Rows()
    {
        std::vector<Row> rows;
        const MenuPage& page = Top();
        for (size_t i = menus.scoreRowsKept; i + 3 < page.extras.size(); i += 4)
        {
            Text* texts[4];
            for (size_t j = 0; j < 4; ++j)
                texts[j] = TextOf(page.extras[i + j].getNonConst());
            rows.push_back({texts[0]->text, texts[1]->text, texts[2]->text, texts[3]->text, texts[0]->color});
        }
        return rows;
    }

    UserHome home;
    Vo::PlayerData player;
    Vo::AllLevelData levels;
    Vo::LocalScores scores;
    std::string level;
};

// At a race finish the buttons link as the page lays them out: with "Post Result" between
// the categories and the race row, without it the race row leads up to "Cat >>".
TEST_F(ResultsPages, RaceFinishButtonsLinkAroundPostResult)
{
    for (const char* realFinish : {"1", "0"})
    {
        SCOPED_TRACE(realFinish);
        Hx::NamedVariables::GetInstance()->GetOrCreate("IsRealFinish", "1")->SetText(realFinish);
        menus.CreateResultsMenu(Vo::ScoreCategory_Local, -1, false);
        Hx::GameObject* next = ItemWithAction(64);
        Hx::GameObject* previous = ItemWithAction(65);
        Hx::GameObject* resume = ItemWithAction(51);
        Hx::GameObject* restart = ItemWithAction(31);
        Hx::GameObject* quit = ItemWithAction(63);
        Hx::GameObject* post = ItemWithAction(66);
        ASSERT_TRUE(next && previous && resume && restart && quit);
        EXPECT_EQ(post != nullptr, realFinish == std::string("1"));
        Hx::GameObject* below = post ? post : resume;
        Hx::GameObject* above = post ? post : next;
        EXPECT_EQ(Neighbour(previous, MenuButton::Right), next);
        EXPECT_EQ(Neighbour(next, MenuButton::Left), previous);
        EXPECT_EQ(Neighbour(previous, MenuButton::Down), below);
        EXPECT_EQ(Neighbour(next, MenuButton::Down), below);
        for (Hx::GameObject* row : {resume, restart, quit})
            EXPECT_EQ(Neighbour(row, MenuButton::Up), above) << TextOf(row)->text;
        if (post)
        {
            EXPECT_EQ(Neighbour(post, MenuButton::Down), resume);
            EXPECT_EQ(Named("Publish Score button"), "Post Result");
        }
        EXPECT_EQ(Neighbour(resume, MenuButton::Down), nullptr);
        EXPECT_EQ(Neighbour(resume, MenuButton::Right), restart);
        EXPECT_EQ(Neighbour(resume, MenuButton::Left), quit);
        EXPECT_EQ(Top().focus, resume->GetHandle());
        EXPECT_TRUE(Top().locked);
        EXPECT_TRUE(menus.pauseBlocked);
        menus.ClearAllMenus();
        menus.pauseBlocked = false;
    }
}

// Opened from a menu: "Back" in place of the race row, no player's row, and Back closes it.
TEST_F(ResultsPages, FromAMenuTheViewClosesWithBack)
{
    Table(Vo::ScoreCategory_Local, {{61.5f, "ABC"}, {70.0f, "DEF"}});
    menus.CreatePauseMenu(true);
    menus.DoAction(50);
    ASSERT_EQ(Top().kind, MenuManager_::PageResults);
    Hx::GameObject* back = ItemWithAction(11);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ItemWithAction(51), nullptr);
    EXPECT_EQ(Neighbour(ItemWithAction(65), MenuButton::Down), back);
    EXPECT_EQ(Neighbour(back, MenuButton::Up), ItemWithAction(64));
    EXPECT_EQ(Top().focus, back->GetHandle());
    EXPECT_FALSE(Top().locked);
    EXPECT_FALSE(menus.pauseBlocked);
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].place, "1st. ABC");
    EXPECT_EQ(rows[0].time, "01:01.50");
    EXPECT_EQ(rows[1].place, "2nd. DEF");
    EXPECT_EQ(menus.playerRankShown, -1);
    for (const Hx::GameObjectHandle& text : menus.pulsingTexts)
        EXPECT_EQ(text.get(), nullptr);

    menus.DoAction(11);
    ASSERT_EQ(Top().kind, MenuManager_::PagePause);
}

// The player's row takes the highlight and pulses: a committed run in its place, a run below
// the ten best as an eleventh row "[YOU]".
TEST_F(ResultsPages, ThePlayersRowIsHighlighted)
{
    const struct
    {
        int rank;
        float time;
        size_t rows;
        const char* place;
    } cases[] = {
        {2, 65.0f, 10, "3rd. PLY"},
        {10, 125.0f, 11, "11th. [YOU]"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.place);
        std::vector<std::pair<float, std::string>> runs;
        for (int i = 0; i < 10; ++i)
            runs.emplace_back(60.0f + 2.5f * static_cast<float>(i), i == c.rank ? "PLY" : "OTH");
        Table(Vo::ScoreCategory_Local, runs);
        player.SetUsername("PLY");
        scores.SetCurrentResult(c.rank, c.time);
        scores.currentResult.score = 12345;
        menus.CreateResultsMenu(Vo::ScoreCategory_Local, c.rank, false);
        const std::vector<Row> rows = Rows();
        ASSERT_EQ(rows.size(), c.rows);
        const Row& row = rows[static_cast<size_t>(c.rank)];
        EXPECT_EQ(row.place, c.place);
        EXPECT_EQ(row.colour, PlayerRowColour);
        EXPECT_EQ(rows[0].colour, Hx::Vec4(1.0f, 1.0f, 1.0f, 1.0f));
        if (c.rank == 10)
        {
            EXPECT_EQ(row.time, "02:05.00");
            EXPECT_EQ(row.score, "12,345");
        }
        EXPECT_EQ(menus.playerRankShown, c.rank);
        const size_t first = menus.scoreRowsKept + 4 * static_cast<size_t>(c.rank);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(menus.pulsingTexts[i], Top().extras[first + i]);
        EXPECT_EQ(Named(("score_" + std::to_string(c.rank)).c_str()), row.trick);

        // The pulse moves the row between white and green: at clock 0 it stands at
        // a = 0.35 + 0.65 * (sin 0 + 1) / 2 = 0.675.
        core->UseFixedStep(60);
        Frame(0.0f);
        const Hx::Vec4 pulse = TextOf(Top().extras[first].getNonConst())->color;
        EXPECT_NEAR(pulse.x, 1.0f - 0.675f + 0.1f * 0.675f, 1e-4f);
        EXPECT_NEAR(pulse.y, 1.0f - 0.675f + 0.95f * 0.675f, 1e-4f);
        menus.ClearAllMenus();
        factory.VUpdate(0.0f);
    }
}

// The developers' table always shows the player's run among its rows as "[YOU]", even where
// it would not make the ten best of the Local table's rule.
TEST_F(ResultsPages, TheDevelopersTableTakesThePlayersRun)
{
    const std::string file =
        "<ScoreSet version=\"1\" style=\"1\">"
        "<String name=\"level_id\">" +
        level +
        "</String>"
        "<Integer name=\"category\" value=\"3\" />"
        "<Score><String name=\"initials\">DEV</String><Float name=\"time\" value=\"44.1\" /></Score>"
        "<Score><String name=\"initials\">QA_</String><Float name=\"time\" value=\"80\" /></Score>"
        "</ScoreSet>";
    std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::parseXmlFromBuffer(file.c_str()));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(scores.LoadScoreSet(map->getRoot(), false));
    Table(Vo::ScoreCategory_Local, {{50.0f, "PLY"}});
    player.SetUsername("PLY");
    scores.SetCurrentResult(0, 50.0f);
    menus.CreateResultsMenu(Vo::ScoreCategory_Developer, 1, false);
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].place, "1st. DEV");
    EXPECT_EQ(rows[1].place, "2nd. [YOU]");
    EXPECT_EQ(rows[1].time, "00:50.00");
    EXPECT_EQ(rows[1].colour, PlayerRowColour);
    EXPECT_EQ(rows[2].place, "3rd. QA_");
    EXPECT_EQ(Named("results_category"), "Developer Scores");
}

// "Cat >>" and "<< Cat" name the categories they lead to and rebuild only the rows; the
// shoulder keys do the same, and the friend note shows only over the online table.
TEST_F(ResultsPages, CategoriesAreBrowsed)
{
    Table(Vo::ScoreCategory_Local, {{61.5f, "ABC"}});
    Table(Vo::ScoreCategory_Online, {{50.0f, "NET"}, {51.0f, "WEB"}});
    menus.CreateResultsMenu(Vo::ScoreCategory_Local, -1, false);
    Frame();
    EXPECT_EQ(Named("results_category"), "Local Scores");
    EXPECT_EQ(TextOf(ItemWithAction(64))->text, "PgDn Online >");
    EXPECT_EQ(TextOf(ItemWithAction(65))->text, "< Online PgUp");
    EXPECT_EQ(TextOf(factory.GetGameObject("FriendText"))->drawMode, 0);
    const size_t items = Top().items.size();

    menus.DoAction(64);
    Frame();
    EXPECT_EQ(scores.scoreCategory, Vo::ScoreCategory_Online);
    EXPECT_EQ(Named("results_category"), "Online Scores");
    EXPECT_EQ(TextOf(ItemWithAction(64))->text, "PgDn Local >");
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[1].place, "2nd. WEB");
    EXPECT_EQ(Top().items.size(), items);
    EXPECT_EQ(TextOf(factory.GetGameObject("FriendText"))->drawMode, Text::DrawHud);

    Replay("1\n2 key_PAGEUP\n3\n");
    Frame();
    Frame();
    EXPECT_EQ(scores.scoreCategory, Vo::ScoreCategory_Local);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].place, "1st. ABC");
}

// Opened from the level select, the view offers the tables the level has and "Online", so the
// title, the rows and the categories the scores and ghosts come from always agree. "Online"
// opens its download page first; cancelled, nothing changed.
TEST_F(ResultsPages, TheViewFromTheLevelSelectOffersOnlyTablesThatExist)
{
    Table(Vo::ScoreCategory_Local, {{61.5f, "ABC"}});
    menus.inMainMenu = true;
    menus.CreateResultsMenu(scores.ghostCategory, -1, true);
    Frame();
    EXPECT_EQ(Named("results_category"), "Local Scores");
    EXPECT_EQ(TextOf(ItemWithAction(64))->text, "PgDn Online >");
    EXPECT_EQ(TextOf(ItemWithAction(65))->text, "< Online PgUp");
    for (const int code : {64, 65})
    {
        menus.DoAction(code);
        Frame();
        ASSERT_NE(menus.GetTopPage(), nullptr);
        EXPECT_EQ(menus.GetTopPage()->kind, MenuManager_::PageScoreDownload) << code;
        menus.DoAction(97);
        Frame();
        EXPECT_EQ(scores.scoreCategory, Vo::ScoreCategory_Local) << code;
        EXPECT_EQ(scores.ghostCategory, Vo::ScoreCategory_Local) << code;
        EXPECT_EQ(Named("results_category"), "Local Scores") << code;
        ASSERT_EQ(Rows().size(), 1u) << code;
    }
    menus.ShowScoreCategory(Vo::ScoreCategory_Online, true);
    ASSERT_NE(menus.GetTopPage(), nullptr);
    EXPECT_EQ(menus.GetTopPage()->kind, MenuManager_::PageScoreDownload);
    menus.DoAction(97);
    Frame();
    EXPECT_EQ(menus.GetTopPage()->kind, MenuManager_::PageResults);
    EXPECT_EQ(scores.scoreCategory, Vo::ScoreCategory_Local);
    EXPECT_EQ(scores.ghostCategory, Vo::ScoreCategory_Local);
    EXPECT_EQ(Named("results_category"), "Local Scores");
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_TRUE(Button(ItemWithAction(11)) && !Button(ItemWithAction(11))->disabled);
}

// The name entry: typed letters go in upper case and move on, "MenuBack" steps back, up and
// down step the letter in place, and "Accept" commits the initials and tells the level.
TEST_F(ResultsPages, NameEntryTakesTypedAndSteppedLetters)
{
    player.SetUsername("XYZ");
    Table(Vo::ScoreCategory_Local, {});
    scores.SetCurrentResult(0, 70.0f);
    menus.CreateNameEntryMenu();
    ASSERT_EQ(Top().items.size(), 11u);
    EXPECT_EQ(TextOf(Item(0))->text, "Enter Name...");
    EXPECT_EQ(TextOf(Item(10))->text, "Accept");
    EXPECT_EQ(FocusIndex(), 2);
    EXPECT_TRUE(Top().locked);

    const struct
    {
        char typed;
        const char* username;
        int focus;
    } typing[] = {{'b', "BYZ", 5}, {'7', "BYZ", 5}, {'_', "B_Z", 8}};
    for (const auto& step : typing)
    {
        SCOPED_TRACE(step.typed);
        Hx::Input_::SetTypedCharacter(step.typed);
        Frame();
        EXPECT_EQ(player.GetUsername(), step.username);
        EXPECT_EQ(FocusIndex(), step.focus);
    }
    EXPECT_EQ(Named("NameEntry_Initial0"), "B");

    Replay("1 key_BACK\n2\n3 key_UP\n4\n");
    Frame();
    EXPECT_EQ(FocusIndex(), 5);
    Frame();
    Frame();
    EXPECT_EQ(player.GetUsername(), "BZZ") << "up from a letter steps it back";
    EXPECT_EQ(Named("NameEntry_Initial1"), "Z");
    EXPECT_EQ(FocusIndex(), 5);
    Hx::Input_::SetReplay(nullptr);

    // The backdrop has darkened to 0.7 and stays there.
    for (int frame = 0; frame < 8; ++frame)
        Frame();
    const auto* square =
        static_cast<RenderMesh*>(Top().extras.back().getNonConst()->GetComponent(RenderMesh::ComponentId));
    EXPECT_EQ(square->color1 >> 24, 7u);

    Inbox<Vo::MenuButtonUsedMessage> level;
    menus.DoAction(62);
    EXPECT_TRUE(menus.IsPageStackEmpty());
    ASSERT_EQ(level.received.size(), 1u);
    EXPECT_EQ(level.received[0].code, 62);
    const Vo::ScoreSet* local = scores.GetScoreSet(this->level, Vo::ScoreCategory_Local, false);
    ASSERT_NE(local, nullptr);
    ASSERT_EQ(local->records.size(), 1u);
    EXPECT_EQ(local->records[0].initials, "BZZ");
    EXPECT_FALSE(scores.IsResultPending());
}

} // namespace
