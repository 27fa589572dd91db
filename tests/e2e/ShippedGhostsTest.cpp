#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/ShiftedDrive.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// From the main menu: "Arcade", over to "Go", Enter, and Enter on "Local", the ghost choice's
// first button. "GO!" comes on frame 647, 365 frames later than in the level's class, where
// the recorded drive's frames count from.
const char* const LocalGhostKeys =
    "120 key_DOWN\n124\n140 key_RETURN\n144\n260 key_RIGHT\n264\n280 key_RIGHT\n"
    "284\n300 key_RETURN\n304\n360 key_RETURN\n364\n";
constexpr int FirstGo = 647;
constexpr int DriveShift = FirstGo - 282;
// After the finish (frame 3710): Down on the name entry's first letter makes it "B", Start
// accepts "BAA"; on the results page Right to "Restart", Enter, "Yes" and "Local": the race
// starts again and says "GO!" about frame 4639.
const char* const RestartKeys = "3960 key_DOWN\n3962\n3990 xpad1_START\n3994\n4100 key_RIGHT\n4102\n"
                                "4120 key_RETURN\n4122\n4200 key_RETURN\n4202\n4260 key_RETURN\n4264\n";
constexpr int SecondGo = 4639;
// Two seconds into a race.
constexpr int Seen = 120;

const char* const DefaultInitials[] = {"MOR", "TAZ", "KEV", "VIC", "ANN", "BOB", "LIN", "DUD", "OLA", "PIP"};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The ghosts a race loaded, in the order of the log's lines "ghost N is the run of row R, "XYZ""
// from `from` on: "R XYZ" each.
std::vector<std::string> LoadedGhosts(const std::string& log, size_t from)
{
    static const std::regex line(R"re(\[replay\] ghost (\d+) is the run of row (\d+), "([^"]*)")re");
    std::vector<std::string> ghosts;
    const std::string rest = log.substr(std::min(from, log.size()));
    for (std::sregex_iterator it(rest.begin(), rest.end(), line), end; it != end; ++it)
    {
        if (std::stoul((*it)[1]) != ghosts.size())
            break;
        ghosts.push_back((*it)[2].str() + " " + (*it)[3].str());
    }
    return ghosts;
}

// The race's ghost cars in the object tree printed after that frame.
int GhostCars(const std::string& log, int frame)
{
    const size_t tree = log.find("After frame " + std::to_string(frame) + ":");
    if (tree == std::string::npos)
        return -1;
    const size_t next = log.find("After frame ", tree + 1);
    const std::string part = log.substr(tree, next == std::string::npos ? std::string::npos : next - tree);
    int cars = 0;
    for (size_t at = part.find("blueprint \"CarGhost\""); at != std::string::npos;
         at = part.find("blueprint \"CarGhost\"", at + 1))
        ++cars;
    return cars;
}

// A fresh save races the campaign's first level from the main menu with "Local" ghosts: the
// level's Local table starts as the shipped Default one, with its ten ghosts, and each ghost
// is tagged with the initials of its row. After the finish (the drive of row 0's run, which
// MOR's row keeps as the finish shows it, 51.05 s, a shade under the 51.0517 s the run took)
// the player's ghost takes place 1 and the player's initials, the shipped ones below it move
// down a place and PIP's drops out. A save whose Local table
// of five rows has ghosts in places 3 and 7 alone races place 3's as VIC's and leaves place 7's,
// which no row owns. Kept pictures: shipped_ghosts_first_race and shipped_ghosts_own_ghost.
TEST(ShippedGhosts, AFreshSaveRacesTheShippedGhostsByTheirRowsThenItsOwn)
{
    const OneLevelTree tree("shipped-ghosts", "MainMenuLevel", "one",
                            OneLevelTree::SetWithOnly(
                                ReadText(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"), "campaign_1"));
    const std::string drive = ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/campaign_1.txt", DriveShift);
    // The drive's last line ends its run; the restart's keys follow it.
    const std::string race = std::regex_replace(drive, std::regex("\\n[0-9]+\\n$"), "\n");

    std::future<OneLevelTree::Output> first =
        std::async(std::launch::async,
                   [&]
                   {
                       return tree.Play({.run = "first",
                                         .keys = std::string(LocalGhostKeys),
                                         .frames = FirstGo + Seen,
                                         .dumpEvery = FirstGo + Seen,
                                         .picture = "shipped_ghosts_first_race",
                                         .screen = "1280x720"});
                   });

    // The gaps: a Local table of the level's first five Default rows, and ghosts in places 3
    // and 7, copies of the shipped ones of those places.
    const fs::path shipped = TARVIC_SOURCE_DIR "/content/data/default_scores/Default/campaign_1.xml";
    std::string table =
        std::regex_replace(ReadText(shipped / "scores.TzScoreSet"),
                           std::regex(R"(name="category" value="2")"), R"(name="category" value="1")");
    for (int row = 0; row < 5; ++row)
    {
        const size_t last = table.rfind("    <Score>");
        table.erase(last, table.rfind("</ScoreSet>") - last);
    }
    std::future<OneLevelTree::Output> gaps =
        std::async(std::launch::async,
                   [&]
                   {
                       const fs::path local = tree.root / "gaps" / "home" /
                                              ".local/share/morwick/tarvic/scores/Local/campaign_1.xml";
                       fs::create_directories(local);
                       std::ofstream(local / "scores.TzScoreSet") << table;
                       fs::copy_file(shipped / "campaign_1.3.TzGhostBin", local / "campaign_1.3.TzGhostBin");
                       fs::copy_file(shipped / "campaign_1.7.TzGhostBin", local / "campaign_1.7.TzGhostBin");
                       return tree.Play({.run = "gaps",
                                         .keys = std::string(LocalGhostKeys),
                                         .frames = FirstGo + Seen,
                                         .dumpEvery = FirstGo + Seen,
                                         .picture = "",
                                         .screen = "320x240",
                                         .drawEvery = 0});
                   });

    const OneLevelTree::Output own = tree.Play({.run = "own",
                                                .keys = LocalGhostKeys + race + RestartKeys,
                                                .frames = SecondGo + Seen,
                                                .dumpEvery = SecondGo + Seen,
                                                .picture = "shipped_ghosts_own_ghost",
                                                .screen = "1280x720"});
    const OneLevelTree::Output fresh = first.get();
    const OneLevelTree::Output gapped = gaps.get();

    std::vector<std::string> shippedRows;
    for (int row = 0; row < 10; ++row)
        shippedRows.push_back(std::to_string(row) + " " + DefaultInitials[row]);
    EXPECT_EQ(LoadedGhosts(fresh.out, 0), shippedRows) << fresh.out.substr(0, 6000);
    EXPECT_EQ(GhostCars(fresh.out, FirstGo + Seen), 10);

    EXPECT_EQ(LoadedGhosts(gapped.out, 0), std::vector<std::string>{"3 VIC"}) << gapped.out.substr(0, 6000);
    EXPECT_EQ(GhostCars(gapped.out, FirstGo + Seen), 1);

    const size_t restart = own.out.find("[level] entering LevelRestarterLevel");
    ASSERT_NE(restart, std::string::npos) << own.out.substr(0, 6000);
    EXPECT_EQ(LoadedGhosts(own.out, 0), shippedRows);
    EXPECT_NE(own.out.find("[level] race time 00:51.05"), std::string::npos);
    std::smatch start;
    const std::string afterRestart = own.out.substr(restart);
    ASSERT_TRUE(std::regex_search(afterRestart, start, std::regex(R"(\[level\] race start on frame (\d+))")));
    EXPECT_LE(std::stoi(start[1]), SecondGo + Seen - 60) << "the picture is taken a second into the race";
    std::vector<std::string> afterTheRun = {"0 MOR", "1 BAA"};
    for (int row = 2; row < 10; ++row)
        afterTheRun.push_back(std::to_string(row) + " " + DefaultInitials[row - 1]);
    EXPECT_EQ(LoadedGhosts(own.out, restart), afterTheRun);
    EXPECT_EQ(GhostCars(own.out, SecondGo + Seen), 10);
}

} // namespace
