#include "tests/e2e/OneLevelTree.h"
#include "tests/online/SiteServers.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <sstream>
#include <stb_image.h>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// After the recorded drive of the wreck gauntlet (finish on frame 3385): Start accepts the
// initials, up reaches "Post Result" and Enter posts it; the upload page's "Back" closes it, the
// Online table is fetched and shown.
const char* const PostingKeys = "3500 xpad1_START\n3504\n3540 key_UP\n3544\n3560 key_RETURN\n3564\n"
                                "3700 key_RETURN\n3704\n";
constexpr int TableShownFrame = 3900;

// From the main menu: "Arcade", over to "Go", Enter, then "Online" in the ghost choice.
const char* const OnlineGhostKeys =
    "120 key_DOWN\n124\n140 key_RETURN\n144\n260 key_RIGHT\n264\n280 key_RIGHT\n"
    "284\n300 key_RETURN\n304\n360 key_DOWN\n364\n380 key_RETURN\n384\n";
constexpr int GhostPageFrame = 386;
constexpr int GhostRaceFrame = 900;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The wreck gauntlet alone, in a tree whose game talks to the score server at `url`.
class OnlineTree
{
public:
    explicit OnlineTree(const std::string& name)
        : tree(name, "ChallengeLevel", "one",
               OneLevelTree::SetWithOnly(ReadText(TARVIC_SOURCE_DIR "/content/LevelSets/challenges.xml"),
                                         "challenge_1"))
    {
    }

    // The game's settings with the start level and the site's address.
    void Configure(const std::string& initialLevel, const std::string& url) const
    {
        std::ifstream in(TARVIC_SOURCE_DIR "/content/config/tarvic.ini");
        std::ofstream out(tree.root / "data" / "config" / "tarvic.ini");
        for (std::string line; std::getline(in, line);)
            out << (line.rfind("InitialLevel=", 0) == 0 ? "InitialLevel=" + initialLevel
                    : line.rfind("UrlBase=", 0) == 0    ? "UrlBase=" + url
                                                        : line)
                << "\n";
    }

    // One run on a screen of that size, its last frame (or frame `shotAt`) kept as
    // build/test-artifacts/PICTURE.png.
    std::string Play(const std::string& run, const std::string& keys, int frames, const std::string& size,
                     const std::string& picture, int dumpAt, int shotAt = 0) const
    {
        const fs::path folder = tree.root / run;
        fs::create_directories(folder / "home");
        std::ofstream(folder / "keys.txt") << keys;
        const fs::path shot = folder / "shot.png";
        const std::string game =
            "HOME='" + (folder / "home").string() +
            "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 500 '" TARVIC_EXECUTABLE
            "' --data '" +
            (tree.root / "data").string() + "' --fixed-step --draw-every 10 --verbose --input '" +
            (folder / "keys.txt").string() + "' --frames " + std::to_string(frames) +
            " --dump-objects-every " + std::to_string(dumpAt) +
            (shotAt > 0 ? " --screenshot-at " + std::to_string(shotAt) : "") + " --screenshot '" +
            shot.string() + "' >'" + (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() +
            "'";
        const int status = std::system(OnScreen(game, folder.string(), size).c_str());
        EXPECT_EQ(status, 0) << game << "\n" << ReadText(folder / "err.txt").substr(0, 4000);
        fs::create_directories(TARVIC_ARTIFACT_DIR);
        const fs::path kept = fs::path(TARVIC_ARTIFACT_DIR) / (picture + ".png");
        EXPECT_TRUE(fs::exists(shot)) << picture;
        if (fs::exists(shot))
            fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
        return ReadText(folder / "out.txt");
    }

    OneLevelTree tree;
};

// Pixels of the kept picture's upper 60 % in the player's row colour (bright green).
int HighlightPixels(const std::string& picture)
{
    const std::string path = std::string(TARVIC_ARTIFACT_DIR) + "/" + picture + ".png";
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!pixels)
        return -1;
    int green = 0;
    for (int i = 0; i < width * (height * 6 / 10); ++i)
        green += pixels[i * 3 + 1] > 150 && pixels[i * 3] < 120 && pixels[i * 3 + 2] < 120;
    stbi_image_free(pixels);
    return green;
}

int Count(const std::string& log, const std::string& text)
{
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// The round a player makes with the project's score server: a finished race is posted with
// its ghost, the Online table comes back with the player's row highlighted (first place,
// announced), and from the main menu the Online ghosts are downloaded and raced. Kept pictures:
// online_scores_16x9/4x3 (the results page's Online table) and ghost_download_16x9/4x3 (the
// ghost download page).
TEST(OnlineScores, PostedRaceComesBackOnlineAndItsGhostIsRaced)
{
    const std::string drive = ReadText(TARVIC_SOURCE_DIR "/tests/data/e2e/challenge_1.txt");
    // The drive's last line only ends the run.
    const std::string driveKeys = std::regex_replace(drive, std::regex("\\n3385\\n?$"), "\n");
    const OnlineTree wide("online-wide");
    const OnlineTree square("online-square");
    ScoreServer wideServer((wide.tree.root / "scores.sqlite").string());
    ScoreServer squareServer((square.tree.root / "scores.sqlite").string());
    ASSERT_NE(wideServer.port, 0);
    ASSERT_NE(squareServer.port, 0);
    wide.Configure("ChallengeLevel", wideServer.Url());
    square.Configure("ChallengeLevel", squareServer.Url());

    std::future<std::string> squareRace =
        std::async(std::launch::async,
                   [&]
                   {
                       return square.Play("race", driveKeys + PostingKeys, TableShownFrame, "640x480",
                                          "online_scores_4x3", 100000);
                   });
    const std::string logs[2] = {
        wide.Play("race", driveKeys + PostingKeys, TableShownFrame, "640x360", "online_scores_16x9", 100000),
        squareRace.get()};
    for (const std::string& log : logs)
    {
        EXPECT_EQ(Count(log, "[level] race time "), 1);
        EXPECT_EQ(Count(log, "[menu] action 66"), 1);
        EXPECT_EQ(Count(log, "SiteConn> Ghost upload complete."), 1);
        EXPECT_EQ(Count(log, "SiteConn> Score table download complete."), 1);
        // First place in the fresh Online table: called out once it has come.
        const size_t table = log.find("SiteConn> Score table download complete.");
        ASSERT_NE(table, std::string::npos);
        EXPECT_EQ(Count(log.substr(table), "[announcer] 0x2D7E2655"), 1);
    }
    EXPECT_GT(HighlightPixels("online_scores_16x9"), 100);
    EXPECT_GT(HighlightPixels("online_scores_4x3"), 100);

    wide.Configure("MainMenuLevel", wideServer.Url());
    square.Configure("MainMenuLevel", squareServer.Url());
    std::future<std::string> squarePage =
        std::async(std::launch::async,
                   [&] {
                       return square.Play("page", OnlineGhostKeys, GhostPageFrame, "640x480",
                                          "ghost_download_4x3", 100000);
                   });
    const std::string wideLog =
        wide.Play("page", OnlineGhostKeys, GhostPageFrame, "640x360", "ghost_download_16x9", 100000);
    const std::string squareLog = squarePage.get();
    for (const std::string& log : {wideLog, squareLog})
        EXPECT_EQ(Count(log, "[menu] action 90"), 1);

    // On to the race: the posted run's ghost is downloaded and drives beside the player.
    const std::string raceLog = wide.Play("ghosts", OnlineGhostKeys, GhostRaceFrame, "640x360",
                                          "online_ghost_race", GhostRaceFrame - 20);
    EXPECT_EQ(Count(raceLog, "SiteConn> Ghost download complete."), 1);
    EXPECT_EQ(Count(raceLog, "[level] race start on frame"), 1);
    const size_t tree = raceLog.find("After frame " + std::to_string(GhostRaceFrame - 20));
    ASSERT_NE(tree, std::string::npos);
    EXPECT_EQ(Count(raceLog.substr(tree), "blueprint \"CarGhost\""), 1);
}

// The Online table of the wreck gauntlet whose rows are the scores 21 to 24 of the players ONE,
// TWO, THR and FOU.
std::string GauntletTable()
{
    const char* const initials[] = {"ONE", "TWO", "THR", "FOU"};
    std::string table =
        "<ScoreSet version=\"1\" style=\"1\"><String name=\"level_id\">challenge_1.xml</String>"
        "<Integer name=\"category\" value=\"5\" />";
    for (int row = 0; row < 4; ++row)
        table += std::string("<Score><String name=\"initials\">") + initials[row] +
                 "</String><Float name=\"time\" value=\"" + std::to_string(60 + row) +
                 "\" /><Integer name=\"score_id\" value=\"" + std::to_string(21 + row) + "\" /></Score>";
    return table + "</ScoreSet>";
}

// A site that refuses the second of four ghosts, with a save whose Online places hold an
// earlier table's ghosts: in the refused place the run of a score no longer listed, and two of
// a save that kept no score ids. The refused ghost is skipped; the third and fourth still come
// and race under their rows' initials, and no ghost of the earlier table races. Then, with no
// site at all and the same table kept in the save, "Go Without" races the ghosts on disk that
// are the runs of their rows, and neither the earlier table's run put back in place 1 nor
// another score's in place 3. Kept pictures: online_ghosts_refused (the race with its three
// ghosts) and online_ghosts_offline (with two).
TEST(OnlineScores, ARefusedGhostSkipsOnlyItsPlace)
{
    const OnlineTree tree("online-refused");
    const fs::path shipped = TARVIC_SOURCE_DIR "/content/data/default_scores/Default/challenge_1.xml";
    const auto shippedGhost = [&](int row)
    { return ReadText(shipped / ("challenge_1." + std::to_string(row) + ".TzGhostBin")); };
    ASSERT_GT(shippedGhost(5).size(), 1024u);
    const std::string http = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    CannedServer site;
    site.AnswerBody(404, "Not here.");
    site.AnswerFor("score_get.php", http + GauntletTable());
    site.AnswerFor("score_id=22&", http + "<html>Sorry, that ghost is gone.</html>");
    site.AnswerFor("score_id=21&", http + shippedGhost(0));
    site.AnswerFor("score_id=23&", http + shippedGhost(1));
    site.AnswerFor("score_id=24&", http + shippedGhost(2));

    const fs::path scores = tree.tree.root / "refused" / "home" / ".local/share/morwick/tarvic/scores";
    const fs::path web = scores / "Web" / "challenge_1.xml";
    fs::create_directories(web);
    std::ofstream(web / "challenge_1.1.TzGhostBin", std::ios::binary) << shippedGhost(3);
    std::ofstream(web / "challenge_1.1.TzGhostBin.score_id") << "12\n";
    std::ofstream(web / "challenge_1.3.TzGhostBin", std::ios::binary) << shippedGhost(4);
    std::ofstream(web / "challenge_1.6.TzGhostBin", std::ios::binary) << shippedGhost(5);
    tree.Configure("MainMenuLevel", site.Url());
    const std::string log = tree.Play("refused", OnlineGhostKeys, GhostRaceFrame, "640x360",
                                      "online_ghosts_refused", GhostRaceFrame - 20);
    EXPECT_EQ(Count(log, "SiteConn> Ghost 22 refused"), 1);
    EXPECT_EQ(Count(log, "SiteConn> Ghost download complete."), 3);
    EXPECT_EQ(Count(log, "[level] race start on frame"), 1);
    EXPECT_EQ(Count(log, "[replay] ghost "), 3);
    EXPECT_EQ(Count(log, "[replay] ghost 0 is the run of row 0, \"ONE\""), 1);
    EXPECT_EQ(Count(log, "[replay] ghost 1 is the run of row 2, \"THR\""), 1);
    EXPECT_EQ(Count(log, "[replay] ghost 2 is the run of row 3, \"FOU\""), 1);
    const size_t dump = log.find("After frame " + std::to_string(GhostRaceFrame - 20));
    ASSERT_NE(dump, std::string::npos);
    EXPECT_EQ(Count(log.substr(dump), "blueprint \"CarGhost\""), 3);
    EXPECT_FALSE(fs::exists(web / "challenge_1.1.TzGhostBin"));
    EXPECT_FALSE(fs::exists(web / "challenge_1.6.TzGhostBin"));

    int closedPort = 0;
    {
        const CannedServer gone;
        closedPort = gone.port;
    }
    fs::create_directories(scores / "Online" / "challenge_1.xml");
    std::ofstream(scores / "Online" / "challenge_1.xml" / "scores.TzScoreSet") << GauntletTable();
    std::ofstream(web / "challenge_1.1.TzGhostBin", std::ios::binary) << shippedGhost(3);
    std::ofstream(web / "challenge_1.1.TzGhostBin.score_id") << "12\n";
    std::ofstream(web / "challenge_1.3.TzGhostBin.score_id") << "99\n";
    tree.Configure("MainMenuLevel", "http://127.0.0.1:" + std::to_string(closedPort) + "/");
    const std::string offline =
        tree.Play("refused", std::string(OnlineGhostKeys) + "440 key_RETURN\n444\n", GhostRaceFrame,
                  "640x360", "online_ghosts_offline", GhostRaceFrame - 20);
    EXPECT_EQ(Count(offline, "[menu] action 92"), 1);
    EXPECT_EQ(Count(offline, "[level] race start on frame"), 1);
    EXPECT_EQ(Count(offline, "[replay] ghost "), 2);
    EXPECT_EQ(Count(offline, "[replay] ghost 0 is the run of row 0, \"ONE\""), 1);
    EXPECT_EQ(Count(offline, "[replay] ghost 1 is the run of row 2, \"THR\""), 1);
    const size_t offlineDump = offline.find("After frame " + std::to_string(GhostRaceFrame - 20));
    ASSERT_NE(offlineDump, std::string::npos);
    EXPECT_EQ(Count(offline.substr(offlineDump), "blueprint \"CarGhost\""), 2);
}

// The same four-row table with its first or its last ghost refused: once the queue is empty the
// race starts with the three that arrived, each under its row, as with the refusal in the middle
// above. With all four refused the page keeps its message, and its "Go Without", focused, still
// answers. The three games run side by side. Kept pictures: online_ghosts_first_refused and
// online_ghosts_last_refused (the races with three ghosts), online_ghosts_all_refused (the page).
TEST(OnlineScores, TheRaceStartsWithTheGhostsThatArrivedWhereverOneWasRefused)
{
    const fs::path shipped = TARVIC_SOURCE_DIR "/content/data/default_scores/Default/challenge_1.xml";
    const auto shippedGhost = [&](int row)
    { return ReadText(shipped / ("challenge_1." + std::to_string(row) + ".TzGhostBin")); };
    const std::string http = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    const char* const rows[] = {"row 0, \"ONE\"", "row 1, \"TWO\"", "row 2, \"THR\"", "row 3, \"FOU\""};
    // All refused: the page is kept well after the last refusal, then Enter.
    constexpr int PageShotFrame = 698;
    const std::string goWithoutKeys = std::string(OnlineGhostKeys) + "700 key_RETURN\n704\n";
    // The rows whose ghosts the site refuses, and those whose ghosts race, in the race's order.
    const struct
    {
        std::string name;
        std::vector<int> refused;
        std::vector<int> raced;
    } cases[] = {{"first", {0}, {1, 2, 3}}, {"last", {3}, {0, 1, 2}}, {"all", {0, 1, 2, 3}, {}}};

    std::vector<std::unique_ptr<OnlineTree>> trees;
    std::vector<std::unique_ptr<CannedServer>> sites;
    std::vector<std::future<std::string>> runs;
    for (const auto& c : cases)
    {
        trees.push_back(std::make_unique<OnlineTree>("online-refused-" + c.name));
        sites.push_back(std::make_unique<CannedServer>());
        CannedServer& site = *sites.back();
        site.AnswerBody(404, "Not here.");
        site.AnswerFor("score_get.php", http + GauntletTable());
        for (const int row : c.refused)
            site.AnswerFor("score_id=" + std::to_string(21 + row) + "&",
                           http + "<html>Sorry, that ghost is gone.</html>");
        for (const int row : c.raced)
            site.AnswerFor("score_id=" + std::to_string(21 + row) + "&", http + shippedGhost(row));
        const OnlineTree& tree = *trees.back();
        tree.Configure("MainMenuLevel", site.Url());
        const std::string picture = "online_ghosts_" + c.name + "_refused";
        runs.push_back(std::async(std::launch::async,
                                  [&tree, &goWithoutKeys, picture, none = c.raced.empty()]
                                  {
                                      return none ? tree.Play("run", goWithoutKeys, PageShotFrame + 22,
                                                              "640x360", picture, 100000, PageShotFrame)
                                                  : tree.Play("run", OnlineGhostKeys, GhostRaceFrame,
                                                              "640x360", picture, GhostRaceFrame - 20);
                                  }));
    }
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        const std::string log = runs[i].get();
        for (const int row : c.refused)
            EXPECT_EQ(Count(log, "SiteConn> Ghost " + std::to_string(21 + row) + " refused"), 1) << c.name;
        EXPECT_EQ(Count(log, "SiteConn> Ghost download complete."), static_cast<int>(c.raced.size()))
            << c.name;
        if (c.raced.empty())
        {
            const size_t goWithout = log.find("[menu] action 92");
            ASSERT_NE(goWithout, std::string::npos) << c.name;
            EXPECT_EQ(Count(log.substr(0, goWithout), " refused: "), 4);
            EXPECT_EQ(Count(log.substr(0, goWithout), "[level] race start on frame"), 0);
            continue;
        }
        EXPECT_EQ(Count(log, "[level] race start on frame"), 1) << c.name;
        EXPECT_EQ(Count(log, "[replay] ghost "), 3) << c.name;
        for (size_t ghost = 0; ghost < c.raced.size(); ++ghost)
            EXPECT_EQ(Count(log, "[replay] ghost " + std::to_string(ghost) + " is the run of " +
                                     rows[c.raced[ghost]]),
                      1)
                << c.name << " ghost " << ghost;
        const size_t dump = log.find("After frame " + std::to_string(GhostRaceFrame - 20));
        ASSERT_NE(dump, std::string::npos) << c.name;
        EXPECT_EQ(Count(log.substr(dump), "blueprint \"CarGhost\""), 3) << c.name;
    }
}

} // namespace
