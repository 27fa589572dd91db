#include "frontend/LocalScores.h"
#include "frontend/PlayerData.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "levels/AllLevelData.h"
#include "levels/FormatRaceTime.h"
#include "levels/GhostFile.h"
#include "levels/GhostFileStem.h"
#include "levels/ReplayManager_.h"
#include "levels/ReplayRecording.h"
#include "tests/frontend/UserHome.h"
#include "tests/hexmoor/MadeTemporaryFolder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using Vo::LocalScores;
using Vo::ScoreRecord;
using Vo::ScoreSet;

ScoreRecord Record(float time, int score = 0, int trick = 0, const std::string& initials = "AAA")
{
    ScoreRecord record;
    record.time = time;
    record.score = score;
    record.biggest_trick = trick;
    record.initials = initials;
    return record;
}

std::vector<float> Times(const ScoreSet& set)
{
    std::vector<float> times;
    for (const ScoreRecord& record : set.records)
        times.push_back(record.time);
    return times;
}

std::string ScoreElement(float time, const std::string& initials = "AAA")
{
    return "<Score><String name=\"initials\">" + initials + "</String><Float name=\"time\" value=\"" +
           std::to_string(time) + "\" /><Integer name=\"score\" value=\"0\" /></Score>";
}

// A score-set file of the level and category holding the given times.
std::string ScoreSetFile(const std::string& level, int category, const std::vector<float>& times,
                         int style = 1)
{
    std::string text = "<ScoreSet version=\"1\" style=\"" + std::to_string(style) +
                       "\"><String name=\"level_id\">" + level +
                       "</String><Integer name=\"category\" value=\"" + std::to_string(category) + "\" />";
    for (float time : times)
        text += ScoreElement(time);
    return text + "</ScoreSet>";
}

// The store in a home of its own, with a catalogue whose one level, "a.xml", is current.
class LocalScoresTest : public ::testing::Test
{
protected:
    static constexpr const char* Level = "a.xml";

    // Makes "a.xml" of that score style the current level; the catalogue loads its tables.
    void UseLevel(int style)
    {
        user.folder.Write("Levels/a.xml", "<LevelLayers />");
        user.folder.Write("LevelSets/set.xml",
                          "<Object name=\"Set\"><String name=\"description\">d</String><Object name=\"A\">"
                          "<Integer name=\"hx_level\" value=\"0\" /><String name=\"xml_file\">a.xml</String>"
                          "<Integer name=\"score_style\" value=\"" +
                              std::to_string(style) + "\" /></Object></Object>");
        catalogue.LoadLevelSet("LevelSets/set.xml");
        ASSERT_TRUE(catalogue.SetCurrentLevelSet(0));
    }

    std::string LocalFolder() const
    {
        return user.folders.GetPath(Vo::UserFolder_ScoreDataRoot) + "Local/a.xml/";
    }
    std::string LocalTablePath() const { return LocalFolder() + LocalScores::ScoreSetFileName; }

    void WriteShipped(const std::string& category, const std::string& name, const std::string& text)
    {
        user.folder.Write("data/default_scores/" + category + "/a.xml/" + name, text);
    }

    // Each Local ghost file holds the text "ghost N" of the place it was written for.
    void WriteLocalGhosts(int from, int to)
    {
        std::filesystem::create_directories(LocalFolder());
        for (int place = from; place <= to; ++place)
            std::ofstream(scores.GetLocalGhostPath(Level, place)) << "ghost " << place;
    }
    std::string LocalGhost(int place) const
    {
        const std::string path = scores.GetLocalGhostPath(Level, place);
        return std::filesystem::exists(path) ? UserHome::Read(path) : "(none)";
    }

    // A finish of that time, as the race level reports it.
    int Finish(float time)
    {
        const int rank = scores.ComputeLocalRank(time);
        if (rank >= 0)
            scores.SetCurrentResult(rank, time);
        scores.StoreLocalGhost();
        return rank;
    }

    static std::string LastSavedGhost()
    {
        const Hx::NamedVariable* variable =
            Hx::NamedVariables::GetInstance()->Find(LocalScores::LastSavedGhostVariable);
        return variable ? variable->GetText().CStr() : "(none)";
    }

    Debug::GlobalLogger logger;
    UserHome user;
    Vo::PlayerData player;
    Vo::ReplayManager_ replays;
    LocalScores scores;
    Vo::AllLevelData catalogue;
};

// Each case: style, a, b, whether a ranks strictly before b.
TEST(ScoreSet, IsBetterCountsTheStyleKeysInOrderAndFallsBackOnTime)
{
    struct Case
    {
        int style;
        ScoreRecord a, b;
        bool better;
    };
    const Case cases[] = {
        {1, Record(10), Record(11), true},
        {1, Record(11), Record(10), false},
        {1, Record(10, 5), Record(10, 9), false},      // time counts alone
        {2, Record(50, 9), Record(10, 5), true},       // higher score wins over a better time
        {2, Record(10, 5), Record(11, 5), true},       // equal score: smaller time
        {3, Record(10, 1), Record(11, 99), true},      // time first
        {3, Record(10, 9), Record(10, 5), true},       // then score
        {4, Record(20, 0, 7), Record(10, 0, 6), true}, // biggest trick
        {6, Record(20, 5, 1), Record(10, 5, 9), false},
        {7, Record(10, 5, 9), Record(10, 5, 9), false}, // equal: neither before the other
        {0, Record(10, 0), Record(11, 99), true},       // no flag: time still breaks the tie
    };
    for (const Case& test : cases)
        EXPECT_EQ(ScoreSet::IsBetter(test.style, test.a, test.b), test.better)
            << "style " << test.style << " " << test.a.time << "/" << test.a.score << " vs " << test.b.time
            << "/" << test.b.score;
}

TEST(ScoreSet, InsertScoreSortsAndPutsAnEqualRecordAfterTheStoredOnes)
{
    struct Case
    {
        int style;
        std::vector<float> stored;
        float time;
        int rank;
    };
    const Case cases[] = {
        {1, {}, 30, 0},
        {1, {30, 10, 20}, 5, 0},
        {1, {30, 10, 20}, 20, 2}, // after the stored 20
        {1, {10, 20, 20, 30}, 20, 3},
        {1, {10, 20}, 99, 2},
    };
    for (const Case& test : cases)
    {
        ScoreSet set;
        set.style = test.style;
        for (float time : test.stored)
            set.records.push_back(Record(time));
        EXPECT_EQ(set.InsertScore(Record(test.time, 0, 0, "NEW")), test.rank) << test.time;
        ASSERT_EQ(set.records.size(), test.stored.size() + 1);
        EXPECT_EQ(set.records[test.rank].initials, "NEW");
        EXPECT_TRUE(std::is_sorted(set.records.begin(), set.records.end(),
                                   [&](const auto& a, const auto& b)
                                   { return ScoreSet::IsBetter(set.style, a, b); }));
    }
}

// Locally a time equal to stored ones ranks ahead of them, and the commit keeps it there.
TEST_F(LocalScoresTest, ALocalRankGoesAheadOfEqualRecords)
{
    std::filesystem::create_directories(LocalFolder());
    std::ofstream(LocalTablePath()) << ScoreSetFile(Level, 1, {10, 20, 20, 30});
    UseLevel(1);
    struct Case
    {
        float time;
        int rank;
    };
    for (const Case test : {Case{5, 0}, Case{10, 0}, Case{20, 1}, Case{25, 3}, Case{30, 3}, Case{40, 4}})
        EXPECT_EQ(scores.ComputeLocalRank(test.time), test.rank) << test.time;

    player.SetUsername("NEW");
    EXPECT_EQ(Finish(20), 1);
    EXPECT_TRUE(scores.IsResultPending());
    ASSERT_TRUE(scores.CommitCurrentResult());
    const ScoreSet* local = scores.GetScoreSet(Level, Vo::ScoreCategory_Local, false);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(Times(*local), (std::vector<float>{10, 20, 20, 20, 30}));
    EXPECT_EQ(local->records[1].initials, "NEW");
    EXPECT_FALSE(scores.IsResultPending());
    EXPECT_FALSE(scores.CommitCurrentResult());
}

TEST_F(LocalScoresTest, AnEleventhRecordPushesTheLastOneOut)
{
    std::filesystem::create_directories(LocalFolder());
    std::ofstream(LocalTablePath()) << ScoreSetFile(Level, 1, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    UseLevel(1);
    Finish(12.5f);
    ASSERT_TRUE(scores.CommitCurrentResult());
    EXPECT_EQ(Times(*scores.GetScoreSet(Level, Vo::ScoreCategory_Local)),
              (std::vector<float>{10, 11, 12, 12.5f, 13, 14, 15, 16, 17, 18}));
}

TEST_F(LocalScoresTest, ALevelWithoutScoresGetsNoResultRankOrGhost)
{
    UseLevel(0);
    WriteLocalGhosts(0, 9);
    EXPECT_EQ(Finish(10), -1);
    EXPECT_FALSE(scores.IsResultPending());
    EXPECT_EQ(scores.GetCurrentResultRank(Vo::ScoreCategory_Local), -1);
    EXPECT_FALSE(scores.CommitCurrentResult());
    for (int place = 0; place < 10; ++place)
        EXPECT_EQ(LocalGhost(place), "ghost " + std::to_string(place));
}

// A table written and read back by a store of the next session, with names that need escaping
// and every field.
TEST_F(LocalScoresTest, AScoreSetWrittenReadsBack)
{
    UseLevel(3);
    ScoreSet* local = scores.GetScoreSet(Level, Vo::ScoreCategory_Local);
    ASSERT_NE(local, nullptr);
    local->style = 3;
    local->records = {Record(61.25f, 1200, 300, "<&\""), Record(70.5f, 99, 1, "Z_Z")};
    local->records[0].date = "2026-Dec-13";
    ASSERT_TRUE(scores.SaveScoreSet(Level, Vo::ScoreCategory_Local));
    EXPECT_TRUE(std::filesystem::exists(LocalTablePath()));

    LocalScores next;
    next.LoadScoresForLevel(Level);
    // A level in several level sets is read once for each of them.
    next.LoadScoresForLevel(Level);
    const ScoreSet* read = next.GetScoreSet(Level, Vo::ScoreCategory_Local, false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->style, 3);
    EXPECT_EQ(read->levelName, Level);
    ASSERT_EQ(read->records.size(), 2u);
    for (size_t row = 0; row < 2; ++row)
    {
        EXPECT_EQ(read->records[row].initials, local->records[row].initials);
        EXPECT_FLOAT_EQ(read->records[row].time, local->records[row].time);
        EXPECT_EQ(read->records[row].score, local->records[row].score);
        EXPECT_EQ(read->records[row].biggest_trick, local->records[row].biggest_trick);
        EXPECT_EQ(read->records[row].date, local->records[row].date);
    }
    EXPECT_EQ(next.GetScoreSet(Level, Vo::ScoreCategory_Imported, false), nullptr);
}

// A text that a file cuts off inside a character (in a UTF-8 file, a lead byte takes the bytes
// its sequence claims along, here a control byte and a zero byte, which ends the text) loses
// that character when read: the writer could only store
// its lead byte as another letter, so each save of the table would change the row.
TEST_F(LocalScoresTest, TextsCutInsideACharacterReadBackTheSameAfterASave)
{
    UseLevel(3);
    std::filesystem::create_directories(LocalFolder());
    const std::string cut = std::string("\xef\x06", 2) + '\0';
    std::ofstream(LocalTablePath(), std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" ?><ScoreSet style=\"3\"><String name=\"level_id\">a.xml</String>"
           "<Integer name=\"category\" "
           "value=\"1\" /><Score><String name=\"initials\">AB"
        << cut << "</String><String name=\"date\">2026-Dec-1" << cut << "</String></Score></ScoreSet>";
    const auto expectRowCut = [](LocalScores& scores)
    {
        const ScoreSet* read = scores.GetScoreSet(Level, Vo::ScoreCategory_Local, false);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->records.size(), 1u);
        EXPECT_EQ(read->records[0].initials, "AB");
        EXPECT_EQ(read->records[0].date, "2026-Dec-1");
    };
    LocalScores first;
    first.LoadScoresForLevel(Level);
    expectRowCut(first);
    ASSERT_TRUE(first.SaveScoreSet(Level, Vo::ScoreCategory_Local));
    LocalScores next;
    next.LoadScoresForLevel(Level);
    expectRowCut(next);
}

TEST_F(LocalScoresTest, AScoreSetWithoutStyleRanksByAllThreeKeys)
{
    LocalScores next;
    const std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::parseXmlFromBuffer(
        "<ScoreSet><String name=\"level_id\">b.xml</String><Score /><Score /></ScoreSet>"));
    ASSERT_TRUE(map);
    ASSERT_TRUE(next.LoadScoreSet(map->getRoot(), false));
    const ScoreSet* set = next.GetScoreSet("b.xml", Vo::ScoreCategory_Local, false);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->style, 7);
    ASSERT_EQ(set->records.size(), 2u);
    EXPECT_EQ(set->records[0].initials, "AAA");
    EXPECT_EQ(set->records[0].time, 50000.0f);
    EXPECT_EQ(set->records[0].date, "1999-Sep-09");
    // Appended to, or replaced with `replace`.
    ASSERT_TRUE(next.LoadScoreSet(map->getRoot(), false));
    EXPECT_EQ(next.GetScoreSet("b.xml", Vo::ScoreCategory_Local, false)->records.size(), 4u);
    ASSERT_TRUE(next.LoadScoreSet(map->getRoot(), true));
    EXPECT_EQ(next.GetScoreSet("b.xml", Vo::ScoreCategory_Local, false)->records.size(), 2u);
}

// Outside files that are no usable table: each is reported, counts as empty, and stays on
// disk as it was; the first commit keeps it aside before writing the new table.
TEST_F(LocalScoresTest, HostileScoreSetFilesAreReportedAndKeptUntilACommit)
{
    std::string manyScores;
    for (int row = 0; row < 5000; ++row)
        manyScores += ScoreElement(static_cast<float>(row));
    const std::pair<const char*, std::string> cases[] = {
        {"category 9", "<ScoreSet style=\"1\"><String name=\"level_id\">a.xml</String>"
                       "<Integer name=\"category\" value=\"9\" />" +
                           ScoreElement(1) + "</ScoreSet>"},
        {"negative category", "<ScoreSet><String name=\"level_id\">a.xml</String>"
                              "<Integer name=\"category\" value=\"-1\" /></ScoreSet>"},
        {"category as text", "<ScoreSet><String name=\"level_id\">a.xml</String>"
                             "<String name=\"category\">1</String></ScoreSet>"},
        {"bad XML", "<ScoreSet><String name=\"level_id\">a.xml</String><Score"},
        {"not a score set", "<UserData version=\"4\" />"},
        {"another level's table", ScoreSetFile("b.xml", 1, {1})},
        {"another category's table", ScoreSetFile(Level, 4, {1})},
        {"a level id that leaves the folder",
         "<ScoreSet><String name=\"level_id\">../../a.xml</String><Integer name=\"category\" value=\"1\" "
         "/></ScoreSet>"},
    };
    UseLevel(1);
    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE(what);
        std::filesystem::create_directories(LocalFolder());
        std::ofstream(LocalTablePath(), std::ios::trunc) << text;
        LocalScores fresh;
        CaptureStderr();
        fresh.LoadScoresForLevel(Level);
        const std::string reported = GetCapturedStderr();
        EXPECT_NE(reported.find("does not read"), std::string::npos) << reported;
        EXPECT_EQ(fresh.GetScoreSet(Level, Vo::ScoreCategory_Local, false), nullptr);
        EXPECT_EQ(UserHome::Read(LocalTablePath()), text);
    }

    // Huge but well formed: the first thousand rows are kept.
    std::ofstream(LocalTablePath(), std::ios::trunc)
        << "<ScoreSet style=\"1\"><String name=\"level_id\">a.xml</String><Integer name=\"category\" "
           "value=\"1\" />"
        << manyScores << "</ScoreSet>";
    {
        LocalScores fresh;
        CaptureStderr();
        fresh.LoadScoresForLevel(Level);
        EXPECT_NE(GetCapturedStderr().find("4000 were left out"), std::string::npos);
        const ScoreSet* set = fresh.GetScoreSet(Level, Vo::ScoreCategory_Local, false);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->records.size(), 1000u);
    }

    const std::string hostile = cases[0].second;
    std::ofstream(LocalTablePath(), std::ios::trunc) << hostile;
    CaptureStderr();
    scores.LoadScoresForLevel(Level);
    GetCapturedStderr();
    EXPECT_EQ(Finish(42), 0);
    EXPECT_EQ(UserHome::Read(LocalTablePath()), hostile);
    ASSERT_TRUE(scores.CommitCurrentResult());
    EXPECT_EQ(UserHome::Read(LocalTablePath() + ".corrupt"), hostile);
    LocalScores next;
    next.LoadScoresForLevel(Level);
    const ScoreSet* saved = next.GetScoreSet(Level, Vo::ScoreCategory_Local, false);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(Times(*saved), std::vector<float>{42});
}

// A time that is no number would leave the tables without an order to sort by.
TEST(LocalScoresFile, ATimeThatIsNoNumberKeepsTheDefault)
{
    const std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::parseXmlFromBuffer(
        "<ScoreSet style=\"1\"><String name=\"level_id\">b.xml</String>"
        "<Score><Float name=\"time\" value=\"3\" /></Score><Score><Float name=\"time\" value=\"1\" /></Score>"
        "<Score><Float name=\"time\" value=\"2\" /></Score></ScoreSet>"));
    ASSERT_TRUE(map);
    Hx::HexialValue* second = map->getRoot()->findChildByTypeName("Score")->getNext();
    second->findChild("time")->setFloat(NAN);
    second->getNext()->findChild("time")->setFloat(INFINITY);
    LocalScores scores;
    ASSERT_TRUE(scores.LoadScoreSet(map->getRoot(), false));
    ScoreSet set = *scores.GetScoreSet("b.xml", Vo::ScoreCategory_Local, false);
    EXPECT_EQ(Times(set), (std::vector<float>{3, 50000, 50000}));
    EXPECT_EQ(set.InsertScore(Record(4)), 1);
}

// Each field of a row read from a file is what a run can hold, or the field's default: a time
// within a hundredth of a second and the default, scores within 0..999,999,999, initials of
// at most three characters.
TEST(LocalScoresFile, RowsReadHoldOnlyWhatARunCan)
{
    const std::string longInitials = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN";
    const struct
    {
        std::string element;
        float time;
        int score;
        int trick;
        std::string initials;
    } cases[] = {
        {"<Float name=\"time\" value=\"nan\" />", 50000, 0, 0, "AAA"},
        {"<Float name=\"time\" value=\"-3\" />", 50000, 0, 0, "AAA"},
        {"<Float name=\"time\" value=\"0\" />", 50000, 0, 0, "AAA"},
        {"<Float name=\"time\" value=\"0.001\" />", 50000, 0, 0, "AAA"},
        {"<Float name=\"time\" value=\"1e39\" />", 50000, 0, 0, "AAA"},
        {"<Float name=\"time\" value=\"60000\" />", 50000, 0, 0, "AAA"},
        {"<Float name=\"time\" value=\"12.5\" />", 12.5f, 0, 0, "AAA"},
        {"<Integer name=\"score\" value=\"3000000000\" />", 50000, 0, 0, "AAA"},
        {"<Integer name=\"score\" value=\"-7\" />", 50000, 0, 0, "AAA"},
        {"<Integer name=\"score\" value=\"1500000000\" />", 50000, 999999999, 0, "AAA"},
        {"<Integer name=\"score\" value=\"999999999\" />", 50000, 999999999, 0, "AAA"},
        {"<Integer name=\"biggest_trick\" value=\"-1\" />", 50000, 0, 0, "AAA"},
        {"<Integer name=\"biggest_trick\" value=\"4000\" />", 50000, 0, 4000, "AAA"},
        {"<String name=\"initials\">" + longInitials + "</String>", 50000, 0, 0, "ABC"},
        {"<String name=\"initials\">\u00c5\u00c4\u00d6\u00dc</String>", 50000, 0, 0, "\u00c5\u00c4\u00d6"},
        {"<String name=\"initials\">Z_</String>", 50000, 0, 0, "Z_"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.element);
        const std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::parseXmlFromBuffer(
            ("<ScoreSet style=\"7\"><String name=\"level_id\">b.xml</String><Score>" + test.element +
             "</Score></ScoreSet>")
                .c_str()));
        ASSERT_TRUE(map);
        LocalScores scores;
        ASSERT_TRUE(scores.LoadScoreSet(map->getRoot(), false));
        const ScoreSet* set = scores.GetScoreSet("b.xml", Vo::ScoreCategory_Local, false);
        ASSERT_EQ(set->records.size(), 1u);
        EXPECT_EQ(set->records[0].time, test.time);
        EXPECT_EQ(set->records[0].score, test.score);
        EXPECT_EQ(set->records[0].biggest_trick, test.trick);
        EXPECT_EQ(set->records[0].initials, test.initials);
    }
}

// A table stored out of order is put in order when read, so a run ranks at the finish where
// the commit then puts it (third here, not first).
TEST_F(LocalScoresTest, AnUnsortedTableRanksARunAlikeAtTheFinishAndTheCommit)
{
    std::filesystem::create_directories(LocalFolder());
    std::ofstream(LocalTablePath()) << ScoreSetFile(Level, 1, {60.5f, 41.25f, 40.5f, 52});
    UseLevel(1);
    EXPECT_EQ(Times(*scores.GetScoreSet(Level, Vo::ScoreCategory_Local)),
              (std::vector<float>{40.5f, 41.25f, 52, 60.5f}));
    player.SetUsername("NEW");
    EXPECT_EQ(Finish(45), 2);
    ASSERT_TRUE(scores.CommitCurrentResult());
    const ScoreSet* local = scores.GetScoreSet(Level, Vo::ScoreCategory_Local);
    EXPECT_EQ(Times(*local), (std::vector<float>{40.5f, 41.25f, 45, 52, 60.5f}));
    EXPECT_EQ(local->records[2].initials, "NEW");
    EXPECT_EQ(LastSavedGhost(), scores.GetLocalGhostPath(Level, 2));
}

// A file of more rows than a table keeps gives its best ones, wherever they stand in it.
TEST_F(LocalScoresTest, AHugeTableKeepsItsBestRows)
{
    std::vector<float> times;
    for (int row = 5000; row >= 1; --row)
        times.push_back(static_cast<float>(row));
    std::filesystem::create_directories(LocalFolder());
    std::ofstream(LocalTablePath()) << ScoreSetFile(Level, 1, times);
    CaptureStderr();
    scores.LoadScoresForLevel(Level);
    EXPECT_NE(GetCapturedStderr().find("4000 were left out"), std::string::npos);
    const ScoreSet* set = scores.GetScoreSet(Level, Vo::ScoreCategory_Local, false);
    ASSERT_NE(set, nullptr);
    std::vector<float> best;
    for (int row = 1; row <= 1000; ++row)
        best.push_back(static_cast<float>(row));
    EXPECT_EQ(Times(*set), best);
}

// The first use of the Local table copies the shipped Default table and its ghosts, but a
// ghost the player already has is never replaced.
TEST_F(LocalScoresTest, SeedingFromDefaultLeavesAnExistingLocalGhost)
{
    WriteShipped("Default", LocalScores::ScoreSetFileName, ScoreSetFile(Level, 2, {30, 40}));
    for (int place = 0; place < 10; ++place)
        WriteShipped("Default", "a." + std::to_string(place) + ".TzGhostBin",
                     "default " + std::to_string(place));
    WriteLocalGhosts(1, 1);
    UseLevel(1);
    const ScoreSet* local = scores.GetScoreSet(Level, Vo::ScoreCategory_Local);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(Times(*local), (std::vector<float>{30, 40}));
    EXPECT_EQ(LocalGhost(0), "default 0");
    EXPECT_EQ(LocalGhost(1), "ghost 1");
    EXPECT_EQ(LocalGhost(9), "default 9");
    // Copied once: the Default table itself is not changed by the Local one.
    EXPECT_EQ(Finish(35), 1);
    ASSERT_TRUE(scores.CommitCurrentResult());
    EXPECT_EQ(Times(*scores.GetScoreSet(Level, Vo::ScoreCategory_Default, false)),
              (std::vector<float>{30, 40}));
}

// A run placed third moves the ghosts of places 3..8 to 4..9 and drops the old ninth only when
// its result is committed; a name entry left without "Accept" moves nothing.
TEST_F(LocalScoresTest, GhostsShiftOnlyWhenTheResultIsCommitted)
{
    std::filesystem::create_directories(LocalFolder());
    std::ofstream(LocalTablePath()) << ScoreSetFile(Level, 1, {10, 11, 12, 14, 15, 16, 17, 18, 19, 20});
    WriteLocalGhosts(0, 9);
    UseLevel(1);

    EXPECT_EQ(Finish(13), 3);
    const std::string pending = LastSavedGhost();
    EXPECT_TRUE(std::filesystem::exists(pending)) << pending;
    for (int place = 0; place < 10; ++place)
        EXPECT_EQ(LocalGhost(place), "ghost " + std::to_string(place));
    scores.InvalidateRanks();
    EXPECT_FALSE(scores.CommitCurrentResult());
    for (int place = 0; place < 10; ++place)
        EXPECT_EQ(LocalGhost(place), "ghost " + std::to_string(place));
    EXPECT_FALSE(std::filesystem::exists(pending));
    EXPECT_EQ(scores.GetScoreSet(Level, Vo::ScoreCategory_Local)->records.size(), 10u);

    EXPECT_EQ(Finish(13), 3);
    const std::string recorded = UserHome::Read(LastSavedGhost());
    ASSERT_FALSE(recorded.empty());
    ASSERT_TRUE(scores.CommitCurrentResult());
    for (int place = 0; place < 3; ++place)
        EXPECT_EQ(LocalGhost(place), "ghost " + std::to_string(place));
    EXPECT_EQ(LocalGhost(3), recorded);
    for (int place = 4; place < 10; ++place)
        EXPECT_EQ(LocalGhost(place), "ghost " + std::to_string(place - 1));
    EXPECT_EQ(LastSavedGhost(), scores.GetLocalGhostPath(Level, 3));
    EXPECT_FALSE(std::filesystem::exists(pending));
}

// Default is never offered, Online always (its table comes from the web site), the others where
// the level has a table.
TEST_F(LocalScoresTest, NextCategoryOffersTheCategoriesWithATableButDefault)
{
    UseLevel(1);
    EXPECT_EQ(scores.NextCategory(1, 1), 5);
    EXPECT_EQ(scores.NextCategory(1, -1), 5);
    EXPECT_EQ(scores.NextCategory(5, 1), 1); // Local is made from Default
    EXPECT_EQ(scores.NextCategory(5, -1), 1);
    EXPECT_EQ(scores.GetScoreSet(Level, 5, false), nullptr) << "offering Online made no table";
    WriteShipped("Developer", LocalScores::ScoreSetFileName, ScoreSetFile(Level, 3, {1}));
    scores.LoadScoresForLevel(Level);
    EXPECT_EQ(scores.NextCategory(5, -1), 3);
    EXPECT_EQ(scores.NextCategory(1, 1), 3);
    EXPECT_EQ(scores.NextCategory(3, -1), 1);
    EXPECT_EQ(scores.NextCategory(3, 1), 5);
    EXPECT_EQ(scores.NextCategory(1, -1), 5);
    // Any other step is reported and taken as its sign.
    CaptureStderr();
    EXPECT_EQ(scores.NextCategory(1, 7), 3);
    EXPECT_EQ(scores.NextCategory(3, 0), 5);
    EXPECT_NE(GetCapturedStderr().find("dir must be -1 or 1"), std::string::npos);
}

TEST_F(LocalScoresTest, TheResultRanksInEveryCategoryFromACopyOfItsTable)
{
    WriteShipped("Developer", LocalScores::ScoreSetFileName, ScoreSetFile(Level, 3, {5, 10, 15}));
    UseLevel(1);
    EXPECT_EQ(Finish(10), 0);
    EXPECT_EQ(scores.GetCurrentResultRank(Vo::ScoreCategory_Local), 0);
    EXPECT_EQ(scores.GetCurrentResultRank(Vo::ScoreCategory_Developer), 2); // after the equal 10
    EXPECT_EQ(scores.GetScoreSet(Level, Vo::ScoreCategory_Developer)->records.size(), 3u);
    EXPECT_EQ(scores.GetCurrentResultRank(Vo::ScoreCategory_Imported), -1);
    EXPECT_EQ(scores.GetCurrentResultRank(9), -1);
    scores.InvalidateRanks();
    EXPECT_EQ(scores.GetCurrentResultRank(Vo::ScoreCategory_Developer), -1);
}

// The shipped tables, read from the game's own data tree (the tests' working directory), with a
// save folder of the test's own.
class ShippedScoreTables : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists("data/default_scores"))
            GTEST_SKIP() << "not run in the data tree";
        home = MadeTemporaryFolder();
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        folders.SetUp();
    }
    void TearDown() override
    {
        if (!home.empty())
            std::filesystem::remove_all(home);
    }

    Debug::GlobalLogger logger;
    std::string home;
    Vo::UserFolders folders;
    LocalScores scores;
    Vo::AllLevelData catalogue;
};

// Every level that keeps scores has a full Default table and a Developer one, in ranking order.
TEST_F(ShippedScoreTables, EveryScoredLevelHasItsDefaultAndDeveloperTables)
{
    CaptureStderr();
    catalogue.LoadLevelSets();
    const std::string reported = GetCapturedStderr();
    EXPECT_EQ(reported.find("warning"), std::string::npos) << reported;
    // The stories share their levels with the arcade's sets.
    std::set<std::string> scored;
    for (const Vo::LevelSet& set : catalogue.GetLevelSets())
        for (const Vo::LevelData& level : set.levels)
        {
            if (level.scoreStyle == 0)
                continue;
            scored.insert(level.fileKey);
            for (const auto& [category, rows] :
                 {std::pair{Vo::ScoreCategory_Default, 10u}, std::pair{Vo::ScoreCategory_Developer, 3u}})
            {
                SCOPED_TRACE(level.fileKey + " " + LocalScores::GetCategoryName(category));
                const ScoreSet* table = scores.GetScoreSet(level.fileKey, category, false);
                ASSERT_NE(table, nullptr);
                EXPECT_EQ(table->style, level.scoreStyle);
                EXPECT_EQ(table->records.size(), rows);
                EXPECT_TRUE(std::is_sorted(table->records.begin(), table->records.end(),
                                           [&](const auto& a, const auto& b)
                                           { return ScoreSet::IsBetter(table->style, a, b); }));
            }
        }
    EXPECT_EQ(scored.size(), 5u);
}

// The shipped ghosts: every row of a time-ranked Default table has a whole ghost file of the
// ghost car, and the first row's time is the time its run drove when the build raced it (the
// other rows' runs are made from it; tests/tools/ShippedRivalsTest.cpp checks them).
TEST_F(ShippedScoreTables, EveryTimedDefaultRowHasTheGhostOfItsRun)
{
    catalogue.LoadLevelSets();
    std::set<std::string> timed;
    for (const Vo::LevelSet& set : catalogue.GetLevelSets())
        for (const Vo::LevelData& level : set.levels)
        {
            const ScoreSet* table = scores.GetScoreSet(level.fileKey, Vo::ScoreCategory_Default, false);
            if ((level.scoreStyle & 1) == 0 || !table || !timed.insert(level.fileKey).second)
                continue;
            const std::string stem = GhostFileStem("data/default_scores/Default/", level.fileKey);
            const std::string key = level.fileKey.substr(0, level.fileKey.size() - 4);
            for (size_t row = 0; row < table->records.size(); ++row)
            {
                SCOPED_TRACE(level.fileKey + " row " + std::to_string(row));
                std::vector<uint8_t> bytes;
                Vo::ReplayRecording run;
                std::string reason;
                ASSERT_TRUE(Vo::GhostFile::ReadBytes(stem + std::to_string(row) + ".TzGhostBin", bytes));
                ASSERT_TRUE(Vo::GhostFile::Read(bytes.data(), bytes.size(), run, reason)) << reason;
                EXPECT_EQ(run.names, std::vector<std::string>{"CarGhost"});
            }
            std::ifstream driven(TARVIC_DEFAULT_GHOST_TIMES "/" + key + ".time");
            std::string time;
            std::getline(driven, time);
            EXPECT_EQ(time, FormatRaceTime(true, table->records.front().time)) << level.fileKey;
        }
    EXPECT_EQ(timed, (std::set<std::string>{"campaign_1.xml", "campaign_2.xml", "campaign_3.xml",
                                            "challenge_1.xml"}));
}

TEST(LocalScoresText, NamesPlacesAndMonths)
{
    EXPECT_STREQ(LocalScores::GetCategoryName(0), "Temporary");
    EXPECT_STREQ(LocalScores::GetCategoryName(5), "Online");
    EXPECT_STREQ(LocalScores::GetCategoryName(6), "INVALID_CATEGORY");
    EXPECT_STREQ(LocalScores::GetCategoryName(-1), "INVALID_CATEGORY");
    EXPECT_STREQ(LocalScores::GetPlaceText(0), "1st");
    EXPECT_STREQ(LocalScores::GetPlaceText(2), "3rd");
    EXPECT_STREQ(LocalScores::GetPlaceText(10), "11th");
    EXPECT_STREQ(LocalScores::GetPlaceText(11), "INVALID");
    EXPECT_STREQ(LocalScores::GetMonthName(1), "Jan");
    EXPECT_STREQ(LocalScores::GetMonthName(12), "Dec");
    EXPECT_STREQ(LocalScores::GetMonthName(0), "???");
}

} // namespace
