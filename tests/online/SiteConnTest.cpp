/*
 * Drives the score site connection frame by frame against servers started by the tests and checks
 * the flags, status texts, score tables and ghost files it leaves behind. One kind of server keeps
 * real results in a database, so uploads can be read back; the other sends prepared replies, so
 * faults can be staged byte by byte. The fixture builds a home with one level, one Local row and
 * one old ghost, and Connect must run before a helper that pumps frames. The connection is given
 * none of these objects: its results are read back from the fixture's own score sets and from
 * disk. Finished flags and empty queues mean only that work ended, so success is checked
 * separately.
 */
#include "online/SiteConn.h"
#include "frontend/LocalScores.h"
#include "frontend/PlayerData.h"
#include "hexmoor/core/GlobalLogger.h"
#include "levels/AllLevelData.h"
#include "levels/GhostFile.h"
#include "levels/GhostScoreId.h"
#include "levels/ReplayManager_.h"
#include "levels/ReplayRecorder.h"
#include "levels/ReplayRecording.h"
#include "physics/BodyRigid.h"
#include "tests/frontend/UserHome.h"
#include "tests/levels/MarkerWorld.h"
#include "tests/online/SiteServers.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Vo::LocalScores;
using Vo::SiteConn;

// The same name stands in the catalogue entry that SetUp writes and in the level_id of the replies
// spelled out in the tests below. If one changes alone, the reply counts as a table of another
// level and is rejected.
constexpr const char* Level = "a.xml";

// Built from the iterator range, so zero bytes inside a ghost are kept; text taken up to the first
// zero would cut the file short.
std::string Bytes(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A whole ghost file of one object of that blueprint, created and then moved on each of
// `ticks` ticks: 36 bytes a tick and 44 more with the name "ghost_car".
std::string GhostOf(const std::string& blueprint, uint32_t ticks)
{
    // 27 ticks give 27 * 36 + 44 = 1,016 bytes and 40 give 1,484. Tests rely on these sizes to
    // land on either side of 1,024 bytes, so a change to what is recorded here moves those cases.
    Vo::ReplayRecording recording;
    // The one Create comes first, at index 0 of the actions, so the Update of tick t sits at index
    // t + 1.
    recording.actions = {{Vo::ReplayAction::Create, 0}};
    for (uint32_t tick = 0; tick < ticks; ++tick)
    {
        recording.actions.push_back({Vo::ReplayAction::Update, 0});
        // One past the last action of the tick. Tick 0 covers actions 0 and 1, the Create and the
        // first Update, and so ends at 2; tick 1 adds one Update and ends at 3.
        recording.tickEnds.push_back(tick + 2);
        // One state goes with each Update and none with the Create, so the states number the same
        // as the ticks.
        recording.objectStates.emplace_back();
        recording.objectStates.back().orientation.w = 1.0f;
        // The position differs from tick to tick, so ghosts of different lengths differ in content
        // as well as in size.
        recording.objectStates.back().position.x = static_cast<float>(tick);
    }
    // Creation 0 takes name 0, the blueprint. A shorter name shortens the file by as many bytes:
    // "Car" at 40 ticks gives 1,478 instead of 1,484, still above a kilobyte.
    recording.creationNameIndices = {0};
    recording.names = {blueprint};
    std::vector<uint8_t> bytes;
    Vo::GhostFile::Write(recording, bytes);
    return Bytes(bytes);
}

// A table of one row, by "WEB" in 12.5 seconds. The texts go into the XML unescaped, so the level
// name must hold no markup characters. Tests pass a wrong level or category here to see which of
// the two the connection minds.
std::string ScoreSetReply(const std::string& level, int category, int scoreId)
{
    return "<ScoreSet version=\"1\" style=\"1\"><String name=\"level_id\">" + level +
           "</String><Integer name=\"category\" value=\"" + std::to_string(category) +
           "\" /><Score><String name=\"initials\">WEB</String><Float name=\"time\" value=\"12.5\" />"
           "<Integer name=\"score\" value=\"0\" /><Integer name=\"score_id\" value=\"" +
           std::to_string(scoreId) + "\" /></Score></ScoreSet>";
}

// The connection in a home of its own whose catalogue holds the time-ranked level "a.xml",
// with a Local table of one row and an old Online ghost in the slot of row 0. Its blueprints:
// "ghost_car", which a race can replay, and the player's "Car", which it cannot.
class SiteConnTest : public ::testing::Test
{
protected:
    // A fatal assertion here ends SetUp and skips the test body, yet TearDown still runs.
    void SetUp() override
    {
        // Only "ghost_car" has a ReplayPlayer. "Car" exists as a blueprint without one, which lets
        // a test tell a ghost that cannot be replayed from one whose blueprint is unknown.
        world.AddBlueprints(user.folder,
                            "<GameObjectBlueprints><GameObjectBlueprint name=\"ghost_car\"><Components>"
                            "<ReplayPlayer version=\"0\" /></Components></GameObjectBlueprint>"
                            "<GameObjectBlueprint name=\"Car\"><Components><BodyRigid version=\"0\" />"
                            "</Components></GameObjectBlueprint></GameObjectBlueprints>");
        replays.VInitialize();
        user.folder.Write("Levels/a.xml", "<LevelLayers />");
        user.folder.Write("LevelSets/set.xml",
                          "<Object name=\"Set\"><String name=\"description\">d</String><Object name=\"A\">"
                          "<Integer name=\"hx_level\" value=\"0\" /><String name=\"xml_file\">a.xml</String>"
                          "<Integer name=\"score_style\" value=\"1\" /></Object></Object>");
        catalogue.LoadLevelSet("LevelSets/set.xml");
        // The level has to be in the current set before the score sets below are asked for.
        ASSERT_TRUE(catalogue.SetCurrentLevelSet(0));
        Vo::ScoreSet* local = scores.GetScoreSet(Level, Vo::ScoreCategory_Local);
        ASSERT_NE(local, nullptr);
        // One row with initials no server reply uses. Finding "LOC" later shows that a downloaded
        // table did not land in the Local one.
        local->records.resize(1);
        local->records[0].initials = "LOC";
        local->records[0].time = 30.0f;
        ghostPath = scores.GetOnlineGhostPath(Level, 0);
        // The ghost's folder is made by hand, as a plain file is then put straight into it without
        // going through a download.
        std::filesystem::create_directories(std::filesystem::path(ghostPath).parent_path());
        // Written without a score id beside it, so reading the id gives 0 until a download has
        // stored its own. The folder helper is given a path relative to the home, while ghostPath
        // names the whole one.
        user.folder.Write(std::filesystem::relative(ghostPath, user.folder.path), "old ghost");
    }
    void TearDown() override
    {
        // Null when SetUp failed or a test ended before Connect. The connection is shut down ahead
        // of the replay manager, whose recording its uploads send.
        if (site)
            site->VShutdown();
        replays.VShutdown();
    }

    // The current recording becomes a run of "ghost_car" sampled on that many ticks.
    void RecordRun(int ticks)
    {
        // The recorder gets its replay name before Initialize, and the object is ready before
        // recording starts. The name must be one that a race can replay, or the ghost would be
        // refused when it is downloaded again.
        Hx::GameObject* object = world.factory.CreateGameObject();
        object->AddComponent(Vo::BodyRigid::ComponentId);
        auto* recorder =
            static_cast<Vo::ReplayRecorder*>(object->AddComponent(Vo::ReplayRecorder::ComponentId));
        recorder->replayObjectName = "ghost_car";
        object->Initialize(0);
        replays.StartRecording();
        // Each update passes exactly one tick length, so the loop count is the number of ticks. By
        // the sizes GhostOf shows, a run needs at least 28 of them to pass a kilobyte.
        for (int tick = 0; tick < ticks; ++tick)
            replays.VUpdate(Vo::ReplayManager_::TickLength);
        replays.StopRecording();
    }

    // The connection of the settings (key=value lines of "NetComm", then "Options").
    SiteConn& Connect(const std::string& url, const std::string& netComm = "",
                      const std::string& options = "")
    {
        // The settings are on disk before the connection is created and initialised. The two extra
        // texts land in different sections: a time-out belongs in the first, AllowNetComm in the
        // second.
        user.folder.Write("config/tarvic.ini",
                          "[NetComm]\nUrlBase=" + url + "\n" + netComm + "\n[Options]\n" + options + "\n");
        // A second call replaces the connection, and a reference returned earlier then dangles.
        // The assignment builds the new one before it destroys the old, so a test that wants the
        // old one gone first has to reset it.
        site = std::make_unique<SiteConn>();
        site->VInitialize();
        return *site;
    }

    // Frames until the condition holds or ten seconds passed.
    template <typename Condition> bool Pump(Condition done)
    {
        // The limit is real time and must stay well above the time-outs the tests set, 3 seconds
        // for the held replies, so that those run out first and report their own text.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the first frame, so one that already holds returns true
        // without any update.
        while (!done())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // Each frame claims a sixtieth of a second but takes only about 2 ms of sleep, which
            // leaves the server time to answer. Game time therefore runs faster than the clock
            // here.
            site->VUpdate(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // True means that the request ended, well or badly; scoreTableSucceeded tells which. Repeated
    // use relies on RequestScoreTable clearing scoreTableDone, or Pump would return at once with
    // the last result.
    bool TableArrives(SiteConn& conn, bool ghosts = false)
    {
        conn.RequestScoreTable(Level, ghosts);
        return Pump([&] { return conn.scoreTableDone; });
    }
    // An emptied queue includes refused and failed ghosts, so the caller still has to look at the
    // files, the status and the count of arrivals.
    bool GhostsArrive(SiteConn& conn)
    {
        return Pump([&] { return conn.GetQueuedGhostCount() == 0; });
    }

    std::string Ghost() const { return UserHome::Read(ghostPath); }
    // A file with this suffix beside the ghost is a download not yet accepted. After a queue has
    // ended there must be none, whatever the outcome.
    bool PartialLeft() const { return std::filesystem::exists(ghostPath + SiteConn::PartialSuffix); }
    // The false asks for the set only if it exists, and the answer is then null when it does not.
    // Dereferencing is possible because SetUp has obtained the Local set before.
    const Vo::ScoreSet& Local() { return *scores.GetScoreSet(Level, Vo::ScoreCategory_Local, false); }

    // Members are destroyed in reverse order, so the connection, declared last, goes before the
    // scores, player and replays it works with. Keep it last when adding a member.
    MarkerWorld world;
    UserHome user;
    Vo::PlayerData player;
    Vo::ReplayManager_ replays;
    Vo::AllLevelData catalogue;
    LocalScores scores;
    std::string ghostPath;
    std::unique_ptr<SiteConn> site;
};

// The whole round: a result posted with its ghost comes back in the Online table with the id
// the upload was given, and its ghost lands in the slot of its row.
TEST_F(SiteConnTest, PostedResultComesBackWithItsGhost)
{
    // The server is local to the test, so it is gone by the time TearDown shuts the connection
    // down. Shutdown must cope with a site that no longer answers.
    ScoreServer server(user.folder.path + "/scores.sqlite");
    ASSERT_NE(server.port, 0);
    SiteConn& conn = Connect(server.Url());
    RecordRun(60);
    std::vector<uint8_t> recorded;
    // The recording is saved separately as the yardstick: what comes back from the server is
    // compared with this file byte for byte.
    replays.SaveReplayToFile(user.folder.path + "/expected.TzGhostBin");
    ASSERT_TRUE(Vo::GhostFile::ReadBytes(user.folder.path + "/expected.TzGhostBin", recorded));

    // The ampersand and spaces in the group name would break a request if sent as they are, so
    // finding the row again also proves the escaping. The ghost is not an argument; it comes from
    // the current recording, which is why the run is recorded first.
    conn.UploadScoreWithGhost(Level, "Level A", "tom & me", "ABC", 41.25f, 0, 0);
    ASSERT_TRUE(Pump([&] { return conn.uploadFinished; }));
    EXPECT_TRUE(conn.uploadSucceeded);
    EXPECT_EQ(conn.GetUploadStatus(), "Ghost upload complete.");
    ASSERT_GT(conn.GetNewScoreId(), 0);

    // The upload names its group, but a table request takes the player's current one. Both must be
    // the same for the new row to be found.
    player.SetFriendGroup("tom & me");
    ASSERT_TRUE(TableArrives(conn, true));
    EXPECT_TRUE(conn.scoreTableSucceeded);
    EXPECT_EQ(conn.GetScoreTableStatus(), "Score data download complete.");
    const Vo::ScoreSet* online = scores.GetScoreSet(Level, Vo::ScoreCategory_Online, false);
    ASSERT_NE(online, nullptr);
    ASSERT_EQ(online->records.size(), 1u);
    EXPECT_EQ(online->records[0].initials, "ABC");
    EXPECT_FLOAT_EQ(online->records[0].time, 41.25f);
    // The id links the three parts of the round: the upload's answer, the row of the table and the
    // ghost fetched for that row.
    EXPECT_EQ(online->records[0].score_id, conn.GetNewScoreId());

    ASSERT_TRUE(GhostsArrive(conn));
    EXPECT_TRUE(conn.ghostDownloadsDone);
    EXPECT_EQ(conn.GetGhostDownloadStatus(), "Ghost download complete.");
    EXPECT_EQ(Ghost(), Bytes(recorded));
    EXPECT_FALSE(PartialLeft());
    // The downloaded row must not have been added to the Local table.
    EXPECT_EQ(Local().records.size(), 1u);

    // Another friend group has a table of its own, empty so far.
    player.SetFriendGroup("world");
    ASSERT_TRUE(TableArrives(conn, true));
    EXPECT_TRUE(conn.scoreTableSucceeded);
    // The earlier row of the other group is gone: a new table replaces the Online one even when it
    // is empty.
    EXPECT_TRUE(scores.GetScoreSet(Level, Vo::ScoreCategory_Online, false)->records.empty());
    EXPECT_EQ(conn.GetGhostDownloadStatus(), "No ghosts to download.|Empty score set.");
}

// The server takes only what the game would: each refused upload says why, and nothing of it
// reaches the table.
TEST_F(SiteConnTest, ServerRefusesInvalidUploads)
{
    ScoreServer server(user.folder.path + "/scores.sqlite");
    SiteConn& conn = Connect(server.Url());
    // Both ends of the time range are themselves out of range: 0 and 60,000 are refused. The
    // initials cover wrong case, one letter too many and none at all.
    const struct
    {
        const char* initials;
        float time;
        const char* expected;
    } cases[] = {
        {"abc", 40.0f, "Initials are one to three letters A to Z or _."},
        {"ABCD", 40.0f, "Initials are one to three letters A to Z or _."},
        {"", 40.0f, "Initials are one to three letters A to Z or _."},
        {"ABC", 0.0f, "The time or score is out of range."},
        {"ABC", 60000.0f, "The time or score is out of range."},
    };
    for (const auto& c : cases)
    {
        conn.UploadScoreWithGhost(Level, "Level A", "world", c.initials, c.time, 0, 0);
        ASSERT_TRUE(Pump([&] { return conn.uploadFinished; })) << c.initials;
        EXPECT_FALSE(conn.uploadSucceeded) << c.initials;
        // The id is reset by a failed upload, so that of an earlier result cannot be taken for
        // this one.
        EXPECT_EQ(conn.GetNewScoreId(), 0);
        EXPECT_EQ(conn.GetUploadStatus(), std::string("Ghost upload failed.|") + c.expected) << c.initials;
    }
    // An empty table is still a successful reply, so a set exists here and may be dereferenced.
    ASSERT_TRUE(TableArrives(conn));
    EXPECT_TRUE(scores.GetScoreSet(Level, Vo::ScoreCategory_Online, false)->records.empty());
}

// The fault modes of a broken or hostile site: each ends in the page's failure text, and the
// player's Local table and previous ghost stay as they were.
TEST_F(SiteConnTest, ScoreTableFaultsEndInFailureText)
{
    CannedServer canned;
    SiteConn& conn = Connect(canned.Url(), "GetScoreTableTransferTimeout=3000");
    // 2,048 bytes stay below the limit for a table, so these pages fail by their HTTP status and
    // not by their size.
    const std::string page2k(2048, 'x');
    const std::string fullTable = ScoreSetReply(Level, 5, 3);
    // No Content-Length: the body ends when the connection closes, so the replies built on this
    // are complete at any size. The "cut short" case instead promises 900 bytes and sends 100.
    const std::string http = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    const struct
    {
        const char* name;
        std::string reply;
        int delay;
        const char* status;
    } cases[] = {
        {"404 page", "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n" + page2k, 0,
         "Score table download failed.|HTTP error."},
        {"500 page", "HTTP/1.1 500 Oops\r\nConnection: close\r\n\r\n" + page2k, 0,
         "Score table download failed.|HTTP error."},
        {"4,096 bytes", http + fullTable + std::string(4096 - fullTable.size(), ' '), 0,
         "Score table download failed.|Write error: getting wrong data.|Please inform the Tarvic team."},
        {"slower than the time-out", http + fullTable, CannedServer::HoldUntilTheClientLeaves, "Score table download failed.|Timed out."},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n" + fullTable.substr(0, 100), 0,
         "Score table download failed.|Received only a partial file."},
        {"malformed XML", http + "<ScoreSet><String name=\"level_id\">a.xml</ScoreSet>", 0,
         "Score table download complete.Wrong data received from server.All is well."},
        {"another level", http + ScoreSetReply("b.xml", 5, 3), 0,
         "Score table download complete.Wrong data received from server.All is well."},
        {"no table", http + "<Reply><Boolean name=\"was_successful\" value=\"1\" /></Reply>", 0,
         "Score table download complete.Wrong data received from server.All is well."},
    };
    for (const auto& c : cases)
    {
        canned.Answer(c.reply, c.delay);
        ASSERT_TRUE(TableArrives(conn)) << c.name;
        EXPECT_FALSE(conn.scoreTableSucceeded) << c.name;
        // rfind from position 0 finds the text only at the start, so this is a starts-with test.
        // The status may go on after the expected part.
        EXPECT_EQ(conn.GetScoreTableStatus().rfind(c.status, 0), 0u)
            << c.name << ": " << conn.GetScoreTableStatus();
        // Null, not merely empty: a faulty reply must not even create the Online set. This holds
        // only because the good table comes after the loop; a success among the cases would leave
        // a set behind.
        EXPECT_EQ(scores.GetScoreSet(Level, Vo::ScoreCategory_Online, false), nullptr) << c.name;
        ASSERT_EQ(Local().records.size(), 1u) << c.name;
        EXPECT_EQ(Local().records[0].initials, "LOC") << c.name;
    }

    // 4,095 bytes still fit; a table stating another category is taken as the Online one.
    const std::string other = ScoreSetReply(Level, 1, 3);
    // The limit lies between 4,095 and 4,096 bytes of body. The padding is blanks after the root
    // element, which XML allows, so only the length differs from a plain good reply.
    canned.Answer(http + other + std::string(4095 - other.size(), ' '));
    ASSERT_TRUE(TableArrives(conn));
    EXPECT_TRUE(conn.scoreTableSucceeded);
    ASSERT_NE(scores.GetScoreSet(Level, Vo::ScoreCategory_Online, false), nullptr);
    EXPECT_EQ(scores.GetScoreSet(Level, Vo::ScoreCategory_Online, false)->records[0].initials, "WEB");
    EXPECT_EQ(Local().records[0].initials, "LOC");
}

// Each fault of a ghost download ends in the page's failure text and keeps the slot's old
// ghost. A ghost the race would refuse is bad data however whole its file: under a kilobyte
// (an error page or an empty reply), or naming a blueprint no replay can play.
TEST_F(SiteConnTest, GhostFaultsKeepThePreviousGhost)
{
    CannedServer canned;
    SiteConn& conn = Connect(canned.Url(), "GetGhostTransferTimeout=3000");
    const std::string http = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    const std::string ghost = GhostOf("ghost_car", 40);
    ASSERT_GE(ghost.size(), 1024u);
    // The "cut short" case announces 5,000 bytes, so the ghost must be shorter than that to count
    // as partial. The lower bound keeps a whole ghost from being refused for its size.
    ASSERT_LT(ghost.size(), 5000u);
    const std::string small = GhostOf("ghost_car", 27);
    ASSERT_EQ(small.size(), 1016u);
    // Only the four bytes at offset 4 change, and the file keeps its length. The file then states
    // a count of 2,147,483,647 that its 1,484 bytes cannot hold, and the reader must reject it
    // rather than believe it.
    std::string huge = ghost;
    const uint32_t hugeCount = 0x7fffffff;
    std::memcpy(huge.data() + 4, &hugeCount, 4);
    const struct
    {
        const char* name;
        std::string reply;
        int delay;
        const char* status;
    } cases[] = {
        {"404 page", "HTTP/1.1 404 Not Found\r\nConnection: close\r\n\r\n" + std::string(2048, 'x'), 0,
         "Ghost download failed.|HTTP error."},
        {"500 page", "HTTP/1.1 500 Oops\r\nConnection: close\r\n\r\n" + std::string(2048, 'x'), 0,
         "Ghost download failed.|HTTP error."},
        {"truncated ghost", http + ghost.substr(0, ghost.size() - 3), 0, "Recevied bad ghost data."},
        {"huge counts", http + huge, 0, "Recevied bad ghost data."},
        {"an error page sent as 200", http + std::string(2048, 'x'), 0, "Recevied bad ghost data."},
        {"a whole ghost of 1,016 bytes", http + small, 0, "Recevied bad ghost data."},
        {"a whole ghost of the player's car", http + GhostOf("Car", 40), 0, "Recevied bad ghost data."},
        {"a whole ghost of no blueprint", http + GhostOf("nothing", 40), 0, "Recevied bad ghost data."},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + ghost, 0,
         "Ghost download failed.|Received only a partial file."},
        {"slower than the time-out", http + ghost, CannedServer::HoldUntilTheClientLeaves, "Ghost download failed.|Timed out."},
        {"above the size cap", "HTTP/1.1 200 OK\r\nContent-Length: 9000000\r\n\r\n" + ghost, 0,
         "Ghost download failed.|Failed communication."},
    };
    // The size cap case is refused on its stated length of 9,000,000: its body is the ordinary
    // short ghost, and the text differs from that of a partial file.
    for (const auto& c : cases)
    {
        canned.Answer(c.reply, c.delay);
        // Queued directly, without a table, so only the download's own handling decides what
        // happens to the slot.
        conn.QueueGhostDownload(7, ghostPath);
        ASSERT_TRUE(GhostsArrive(conn)) << c.name;
        // Reflects how the last transfer ended, and here the one transfer is the last.
        EXPECT_FALSE(conn.ghostDownloadsDone) << c.name;
        EXPECT_EQ(conn.GetGhostDownloadStatus().rfind(c.status, 0), 0u)
            << c.name << ": " << conn.GetGhostDownloadStatus();
        EXPECT_EQ(Ghost(), "old ghost") << c.name;
        // The old ghost had no id to start with. An id of 7 here would label the old run as that
        // of a score whose ghost did not arrive.
        EXPECT_EQ(Vo::GhostScoreId::Read(ghostPath), 0) << c.name;
        EXPECT_FALSE(PartialLeft()) << c.name;
        EXPECT_EQ(Local().records.size(), 1u);
    }

    // A bad ghost is that one lost: the next in the queue still comes. A whole one a race
    // plays is kept as the run of its score.
    canned.Answer(http + ghost);
    // The answer for score 9 goes before the general one, so the first of the two queued ghosts is
    // cut to 10 bytes and the second is whole.
    canned.AnswerFor("score_id=9&", http + ghost.substr(0, 10));
    conn.QueueGhostDownload(9, ghostPath);
    conn.QueueGhostDownload(8, ghostPath + ".second");
    ASSERT_TRUE(GhostsArrive(conn));
    // One request for each case of the loop and two for this queue: 11 + 2 = 13. More would mean
    // that a failed ghost had been tried again.
    EXPECT_EQ(canned.requests.load(), static_cast<int>(std::size(cases)) + 2);
    EXPECT_TRUE(conn.ghostDownloadsDone);
    EXPECT_EQ(Ghost(), "old ghost");
    // Compared inside EXPECT_TRUE, which keeps the binary contents out of the failure message.
    EXPECT_TRUE(UserHome::Read(ghostPath + ".second") == ghost);
    EXPECT_EQ(Vo::GhostScoreId::Read(ghostPath + ".second"), 8);

    // The slot that withstood the faults above takes a good ghost of the same score 7, and its id
    // is stored with it.
    conn.QueueGhostDownload(7, ghostPath);
    ASSERT_TRUE(GhostsArrive(conn));
    EXPECT_TRUE(conn.ghostDownloadsDone);
    EXPECT_EQ(Ghost(), ghost);
    EXPECT_EQ(Vo::GhostScoreId::Read(ghostPath), 7);
}

// A new table's ghosts come place by place, and a refused or failed one loses only its own
// place. A place keeps a ghost only as the run of its row's score: an earlier table's goes
// once the row changes (a row that moved is fetched again for its new place), as does one of
// a save that kept no ids; a failed download leaves a ghost only of that same score.
TEST_F(SiteConnTest, ARefusedGhostLosesOnlyItsOwnPlace)
{
    CannedServer canned;
    SiteConn& conn = Connect(canned.Url());
    const std::string http = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    const auto placePath = [&](int place) { return scores.GetOnlineGhostPath(Level, place); };
    for (int place = 0; place < 5; ++place)
    {
        user.folder.Write(std::filesystem::relative(placePath(place), user.folder.path),
                          "earlier " + std::to_string(place));
        // Places 0 to 3 get the ids 1 to 4. Place 4 gets none and stands for the save that kept no
        // ids.
        if (place < 4)
        {
            ASSERT_TRUE(Vo::GhostScoreId::Write(placePath(place), place + 1));
        }
    }
    // Place 0 keeps its score 1. Score 3 had its ghost in place 2 and now stands in place 3, where
    // the old id was 4, so it has to be fetched again. The other rows are new.
    const int ids[] = {1, 12, 13, 3, 15};
    std::string table = "<ScoreSet version=\"1\" style=\"1\"><String name=\"level_id\">a.xml</String>";
    for (int row = 0; row < 5; ++row)
        table += "<Score><Float name=\"time\" value=\"" + std::to_string(20 + row) +
                 "\" /><Integer name=\"score_id\" value=\"" + std::to_string(ids[row]) + "\" /></Score>";
    table += "</ScoreSet>";
    // The table request is told from the ghost requests by its page name. The ampersand after an
    // id ends it, so the text for 1 is not also the beginning of that for 12 or 13.
    canned.AnswerFor("score_get.php", http + table);
    canned.AnswerFor("score_id=1&",
                     "HTTP/1.1 500 Oops\r\nConnection: close\r\n\r\n" + std::string(2048, 'x'));
    canned.AnswerFor("score_id=12&", http + "no ghost here");
    // Each length depends on the id: 53, 43 and 55 ticks. A ghost that landed in the wrong place
    // would show by its contents.
    for (const int id : {13, 3, 15})
        canned.AnswerFor("score_id=" + std::to_string(id) + "&", http + GhostOf("ghost_car", 40 + id));

    ASSERT_TRUE(TableArrives(conn, true));
    ASSERT_TRUE(conn.scoreTableSucceeded);
    EXPECT_EQ(conn.GetQueuedGhostCount(), 5u);
    ASSERT_TRUE(GhostsArrive(conn));
    // One table and five ghosts. Place 0 is fetched although it already holds a ghost of its
    // score, and the error reply leaves that ghost in place.
    EXPECT_EQ(canned.requests.load(), 6);
    EXPECT_TRUE(conn.ghostDownloadsDone);
    // Place 1 ends empty: its old ghost belonged to score 2, and the one for score 12 was refused.
    // Place 0 also failed but keeps its file, because the stored id 1 is that of its row.
    const struct
    {
        std::string ghost;
        int id;
    } places[] = {
        {"earlier 0", 1},
        {"", 0},
        {GhostOf("ghost_car", 53), 13},
        {GhostOf("ghost_car", 43), 3},
        {GhostOf("ghost_car", 55), 15},
    };
    for (int place = 0; place < 5; ++place)
    {
        EXPECT_TRUE(UserHome::Read(placePath(place)) == places[place].ghost) << place;
        EXPECT_EQ(Vo::GhostScoreId::Read(placePath(place)), places[place].id) << place;
        EXPECT_FALSE(std::filesystem::exists(placePath(place) + SiteConn::PartialSuffix)) << place;
    }
    EXPECT_FALSE(std::filesystem::exists(placePath(1)));
}

// A queue ends the same wherever its refused ghost stood: the ghosts that arrived are counted,
// though after a refusal in the last place the last transfer did not end well. Each table
// counts afresh, so one whose ghosts are all refused leaves none to race.
TEST_F(SiteConnTest, TheGhostsThatArrivedAreCountedWhereverOneWasRefused)
{
    CannedServer canned;
    SiteConn& conn = Connect(canned.Url());
    const std::string http = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    const struct
    {
        const char* name;
        std::vector<int> refused;
        int arrived;
        bool lastEndedWell;
        const char* status;
    } cases[] = {
        {"first", {0}, 3, true, "Ghost download complete."},
        {"middle", {2}, 3, true, "Ghost download complete."},
        {"last", {3}, 3, false, "Recevied bad ghost data."},
        {"all", {0, 1, 2, 3}, 0, false, "Recevied bad ghost data."},
    };
    // Ids run on through the cases, 100 to 103, then 104 to 107, up to 115. No ghost kept from one
    // case can pass for that of the next, and the answers set for earlier ids cannot match.
    int id = 100;
    for (const auto& c : cases)
    {
        std::string table = "<ScoreSet version=\"1\" style=\"1\"><String name=\"level_id\">a.xml</String>";
        for (int row = 0; row < 4; ++row, ++id)
        {
            table += "<Score><Float name=\"time\" value=\"" + std::to_string(20 + row) +
                     "\" /><Integer name=\"score_id\" value=\"" + std::to_string(id) + "\" /></Score>";
            const bool refused = std::find(c.refused.begin(), c.refused.end(), row) != c.refused.end();
            canned.AnswerFor("score_id=" + std::to_string(id) + "&",
                             http + (refused ? std::string("no ghost here") : GhostOf("ghost_car", 40)));
        }
        // The general answer serves the table, as the ghost requests match the answers set for
        // their ids in the loop.
        canned.Answer(http + table + "</ScoreSet>");
        ASSERT_TRUE(TableArrives(conn, true)) << c.name;
        ASSERT_EQ(conn.GetQueuedGhostCount(), 4u) << c.name;
        ASSERT_TRUE(GhostsArrive(conn)) << c.name;
        // The count holds for the latest table only. Without the fresh start the second case would
        // give 6 instead of 3, and the last one would not give 0.
        EXPECT_EQ(conn.ghostsArrived, c.arrived) << c.name;
        // In the "last" case this is false although three ghosts arrived, so it cannot serve as
        // the test for whether there is a ghost to race.
        EXPECT_EQ(conn.ghostDownloadsDone, c.lastEndedWell) << c.name;
        EXPECT_EQ(conn.GetGhostDownloadStatus(), c.status) << c.name;
    }
}

// A race loads the ghosts of places 0 to 9 alone: a table of 46 rows fetches ten. A table of
// fewer rows than the one before empties the places it no longer fills, so no ghost of the
// older table is raced beside it.
TEST_F(SiteConnTest, OnlyTheGhostsOfTheRowsARaceLoadsAreFetched)
{
    CannedServer canned;
    SiteConn& conn = Connect(canned.Url());
    const std::string http = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    const std::string ghost = GhostOf("ghost_car", 40);
    const auto placePath = [&](int place) { return scores.GetOnlineGhostPath(Level, place); };
    std::string table = "<ScoreSet version=\"1\" style=\"1\"><String name=\"level_id\">a.xml</String>";
    // The rows carry nothing but an id, which keeps 46 of them within the reply limit; the check
    // below guards that when the rows are changed.
    for (int row = 0; row < 46; ++row)
        table += "<Score><Integer name=\"score_id\" value=\"" + std::to_string(100 + row) + "\" /></Score>";
    table += "</ScoreSet>";
    ASSERT_LT(table.size(), SiteConn::ReplySize);

    canned.Answer(http + table);
    ASSERT_TRUE(TableArrives(conn, true));
    ASSERT_TRUE(conn.scoreTableSucceeded);
    EXPECT_EQ(scores.GetScoreSet(Level, Vo::ScoreCategory_Online, false)->records.size(), 46u);
    EXPECT_EQ(conn.GetQueuedGhostCount(), 10u);
    // The reply is swapped before the queue is pumped: no frame runs between the table's arrival
    // and this line, so the queued requests get the ghost and not the table.
    canned.Answer(http + ghost);
    ASSERT_TRUE(GhostsArrive(conn));
    // One table and ten ghosts, for places 0 to 9.
    EXPECT_EQ(canned.requests.load(), 11);
    for (int place = 0; place < 10; ++place)
        EXPECT_EQ(UserHome::Read(placePath(place)), ghost) << place;
    EXPECT_FALSE(std::filesystem::exists(placePath(10)));

    canned.Answer(http + ScoreSetReply(Level, 5, 7));
    ASSERT_TRUE(TableArrives(conn, true));
    EXPECT_EQ(conn.GetQueuedGhostCount(), 1u);
    // Checked before the next frame: the places without a row are emptied as the table arrives,
    // not when the queue ends. The id file must go with its ghost, or it would vouch for a file
    // that is not there.
    for (int place = 1; place < 10; ++place)
    {
        EXPECT_FALSE(std::filesystem::exists(placePath(place))) << place;
        EXPECT_FALSE(std::filesystem::exists(placePath(place) + Vo::GhostScoreId::Suffix)) << place;
    }
    canned.Answer(http + ghost);
    ASSERT_TRUE(GhostsArrive(conn));
    // 11 requests before, then one table and one ghost.
    EXPECT_EQ(canned.requests.load(), 13);
    EXPECT_EQ(Ghost(), ghost);
}

// The outcome of an upload needs both a good HTTP status and a reply that says it was accepted.
// Two cases carry the id 57 and still fail, and the id must then read 0, so a caller cannot take a
// refused result for a stored one.
TEST_F(SiteConnTest, UploadFaultsAndReplies)
{
    CannedServer canned;
    SiteConn& conn = Connect(canned.Url());
    const std::string http = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    const struct
    {
        const char* name;
        std::string reply;
        bool succeeded;
        int id;
        const char* status;
    } cases[] = {
        {"accepted",
         http + "<R><Boolean name=\"was_successful\" value=\"1\" /><Integer name=\"new_score_id\" "
                "value=\"57\" /></R>",
         true, 57, "Ghost upload complete."},
        {"refused",
         http + "<R><Boolean name=\"was_successful\" value=\"0\" /><Integer name=\"new_score_id\" "
                "value=\"57\" /><String name=\"desc\">Full up.</String></R>",
         false, 0, "Ghost upload failed.|Full up."},
        {"500 page",
         "HTTP/1.1 500 Oops\r\nConnection: close\r\n\r\n<R><Boolean name=\"was_successful\" "
         "value=\"1\" /><Integer name=\"new_score_id\" value=\"57\" /></R>",
         false, 0, "Ghost upload failed.|HTTP error."},
        {"malformed", http + "<R><Boolean", false, 0, "Ghost upload failed.|Couldn't connect to 127.0.0.1"},
    };
    // All cases use one connection, so each also shows that the state of the upload before it was
    // cleared. The first one succeeds, which makes a leftover id of 57 visible in the next.
    for (const auto& c : cases)
    {
        canned.Answer(c.reply);
        conn.UploadScoreWithGhost(Level, "Level A", "world", "ABC", 40.0f, 0, 0);
        ASSERT_TRUE(Pump([&] { return conn.uploadFinished; })) << c.name;
        EXPECT_EQ(conn.uploadSucceeded, c.succeeded) << c.name;
        EXPECT_EQ(conn.GetNewScoreId(), c.id) << c.name;
        EXPECT_EQ(conn.GetUploadStatus().rfind(c.status, 0), 0u) << c.name << ": " << conn.GetUploadStatus();
    }
}

// Without a temporary ghost folder the run's ghost cannot be written: nothing is sent.
TEST_F(SiteConnTest, UploadWithoutItsGhostIsNotSent)
{
    CannedServer canned;
    std::string folder = user.folders.GetPath(Vo::UserFolder_TempGhostLocation);
    std::filesystem::remove_all(folder);
    // The folder's path ends in a separator. Without it the path can name a plain file, and that
    // file keeps the folder from being created again.
    folder.pop_back();
    std::ofstream(folder) << "a file where the folder was";
    SiteConn& conn = Connect(canned.Url());
    conn.UploadScoreWithGhost(Level, "Level A", "world", "ABC", 40.0f, 0, 0);
    // Set within the call itself: the failure comes before any transfer starts, so no frame is
    // needed.
    EXPECT_TRUE(conn.uploadFinished);
    EXPECT_FALSE(conn.uploadSucceeded);
    EXPECT_EQ(conn.GetUploadStatus(),
              "Ghost upload failed.|The ghost of this run could not be written,|so nothing was sent.");
    EXPECT_TRUE(Pump([&] { return true; }));
    EXPECT_EQ(canned.requests.load(), 0);
}

// The server is running and reachable, so its count of zero requests shows that the setting alone
// held the traffic back. Each call must still finish and give its reason, as a page waiting on a
// done flag would otherwise wait forever.
TEST_F(SiteConnTest, NoTrafficWhenNetCommunicationIsOff)
{
    CannedServer canned;
    SiteConn& conn = Connect(canned.Url(), "", "AllowNetComm=false");
    conn.CheckForUpdate(true);
    EXPECT_FALSE(conn.updateInfoReceived);
    EXPECT_EQ(conn.GetUpdateInfo().description,
              "You've disabled Internet communications.|Please edit tarvic.ini to re-enable.");
    conn.RequestScoreTable(Level, true);
    EXPECT_TRUE(conn.scoreTableDone);
    EXPECT_FALSE(conn.scoreTableSucceeded);
    EXPECT_EQ(conn.GetScoreTableStatus(), "Internet connectivity disabled.|Edit tarvic.ini to re-enable.");
    conn.QueueGhostDownload(7, ghostPath);
    // The queue is emptied by a frame, unlike the table and upload requests here, which end within
    // their own call.
    conn.VUpdate(0.0f);
    EXPECT_EQ(conn.GetQueuedGhostCount(), 0u);
    EXPECT_EQ(conn.GetGhostDownloadStatus(), "Internet connectivity disabled.|Edit tarvic.ini to re-enable.");
    conn.UploadScoreWithGhost(Level, "Level A", "world", "ABC", 40.0f, 0, 0);
    EXPECT_TRUE(conn.uploadFinished);
    EXPECT_FALSE(conn.uploadSucceeded);
    EXPECT_EQ(conn.GetUploadStatus(), "Internet connectivity disabled.|Edit tarvic.ini to re-enable.");
    EXPECT_EQ(canned.requests.load(), 0);
    EXPECT_EQ(Ghost(), "old ghost");
}

// No frames are pumped: with false the answer is there when CheckForUpdate returns. The version
// and message hold characters that are special in XML and in addresses, so they must be escaped on
// the way and come back plain.
TEST_F(SiteConnTest, UpdateCheckReadsTheSitesAnswer)
{
    ScoreServer server(user.folder.path + "/scores.sqlite",
                       {"--latest-version", "2013 beta&1", "--motd", "Race <night> & day", "--link",
                        "https://example.org/a", "Forum", "--link", "file:///etc/passwd", "Files"});
    SiteConn& conn = Connect(server.Url());
    conn.CheckForUpdate(false);
    ASSERT_TRUE(conn.updateInfoReceived);
    const SiteConn::UpdateInfo info = conn.GetUpdateInfo();
    EXPECT_TRUE(info.upgradeAvailable);
    EXPECT_EQ(info.description, "Tarvic 2013 beta&1 is out.");
    // The version is escaped for the address, but not for the description above: the space becomes
    // %20 and the ampersand %26, followed by the 1 of the version.
    EXPECT_EQ(info.downloadAddress, server.Url() + "download.php?version=2013%20beta%261");
    EXPECT_EQ(info.messageOfTheDay, "Race <night> & day");
    EXPECT_EQ(info.linkAddresses[0], "https://example.org/a");
    EXPECT_EQ(info.linkNames[0], "Forum");
    // Addresses are handed on as the site sent them, whatever their scheme. Entries beyond the
    // last link stay empty.
    EXPECT_EQ(info.linkAddresses[1], "file:///etc/passwd");
    EXPECT_TRUE(info.linkAddresses[2].empty());
}

// Pins down what a sparse reply gives: with no version in it, the base address follows "version="
// in the download address, and a second link without a first is not taken up.
TEST_F(SiteConnTest, UpdateReplyWithoutTargetVersionOrFirstLink)
{
    CannedServer canned;
    SiteConn& conn = Connect(canned.Url());
    canned.AnswerBody(200,
                      "<R><Boolean name=\"UpgradeAvailable\" value=\"0\" /><String name=\"motd\">Hi</String>"
                      "<String name=\"link2Name\">Two</String></R>");
    conn.CheckForUpdate(false);
    ASSERT_TRUE(conn.updateInfoReceived);
    const SiteConn::UpdateInfo info = conn.GetUpdateInfo();
    EXPECT_EQ(info.downloadAddress, canned.Url() + "download.php?version=" + canned.Url());
    EXPECT_TRUE(info.linkNames[1].empty());
    EXPECT_EQ(info.messageOfTheDay, "Hi");
}

// The launch check waits at most half of each update time-out, whether the site is down or
// answers too slowly; its failure leaves the connection text. Half of 4 s each against the
// whole: 2 s of a busy machine's slack on either side.
TEST_F(SiteConnTest, LaunchCheckStaysWithinItsTimeOuts)
{
    int closedPort = 0;
    {
        // The inner scope closes the server again and leaves a port number on which nothing
        // listens.
        CannedServer gone;
        closedPort = gone.port;
    }
    CannedServer slow;
    slow.AnswerBody(200, "<R><String name=\"motd\">late</String></R>", CannedServer::HoldUntilTheClientLeaves);
    // Three ways to get no answer: a closed port, a server that accepts and then holds its reply,
    // and a private address where no host is expected to respond.
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(closedPort) + "/", slow.Url(),
                                   std::string("http://10.255.255.1/")})
    {
        // Ends the previous connection before Connect builds the next, so two do not exist at
        // once.
        site.reset();
        SiteConn& conn = Connect(url, "GetUpdateInfoConnectTimeout=4000\nGetUpdateInfoTransferTimeout=4000");
        const auto start = std::chrono::steady_clock::now();
        conn.CheckForUpdate(true);
        const auto waited = std::chrono::steady_clock::now() - start;
        // Half of 4,000 ms is 2,000, so the bound of 3,000 lies between the half that is allowed
        // and the whole that is not.
        EXPECT_LT(waited, std::chrono::milliseconds(3000)) << url;
        EXPECT_FALSE(conn.updateInfoReceived) << url;
        EXPECT_EQ(conn.GetUpdateInfo().description.rfind("Couldn't connect to ", 0), 0u) << url;
        // TearDown shuts the last connection down once more, so VShutdown has to bear a second
        // call.
        conn.VShutdown();
    }
}

TEST(SiteConnTexts, EscapeAndHost)
{
    // Letters and the signs - . _ ~ stay as they are; other characters are escaped byte by byte.
    // The last letter is two bytes in UTF-8 and so becomes two escapes, which needs this source to
    // be saved as UTF-8.
    EXPECT_EQ(SiteConn::Escape("a-b.c_d~e f&g/ü"), "a-b.c_d~e%20f%26g%2F%C3%BC");
    // Scheme, port and path are dropped, and what is left is the name shown in the connection
    // texts.
    EXPECT_EQ(SiteConn::HostName("http://scores.example:8642/base/"), "scores.example");
    EXPECT_EQ(SiteConn::HostName("https://example.org/"), "example.org");
    EXPECT_STREQ(SiteConn::CurlCodeToText(81), "Socket wasn't ready for SEND/RECV.");
    // A code without a text of its own falls back to this general one instead of a null pointer.
    EXPECT_STREQ(SiteConn::CurlCodeToText(12345),
                 "Failed communication.|Unspecified error.Please inform us of this.");
}

} // namespace
