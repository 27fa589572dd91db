#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tools/tracks/TrackSweep.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <map>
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

// Where a point stands against a track's road: metres right of the centre line, height over
// the deck and the deck's width there (0 over a gap or on a deck that is no flat one).
struct RoadPlace
{
    float lateral = 0.0f;
    float height = 0.0f;
    float width = 0.0f;
};

RoadPlace OnRoad(const Vo::TrackSweep& sweep, const Hx::Vec3& point)
{
    const std::vector<Vo::TrackSweep::Cut>& cuts = sweep.GetCentreLine();
    RoadPlace best;
    float nearest = 1e30f;
    for (size_t i = 1; i < cuts.size(); ++i)
    {
        const Hx::Vec3 a = cuts[i - 1].frame.position;
        const Hx::Vec3 along = cuts[i].frame.position - a;
        const float t = std::clamp((point - a).Dot(along) / along.LengthSq(), 0.0f, 1.0f);
        const Hx::Vec3 apart = point - (a + along * t);
        if (apart.LengthSq() >= nearest)
            continue;
        nearest = apart.LengthSq();
        const Vo::TrackFrame& f = cuts[i].frame;
        const bool flat = cuts[i].profile.shape == Vo::TrackProfile::Flat && !cuts[i].landing;
        best = {apart.Dot(f.right), apart.Dot(f.up), flat ? cuts[i].profile.width : 0.0f};
    }
    return best;
}

// The first race of Dockside Sprint on a fresh save, against the ten shipped ghosts: the
// player starts three seconds late (tests/data/e2e/campaign_1_late.txt), so that the rivals
// pull away in front of the camera. Kept pictures, at 2 s, 10 s and 30 s of the race:
// shipped_rivals_{2,10,30}s. A longer run, its object tree printed every 0.2 s, shows what the
// rivals do: from the third second on no two ghosts are within a car's length (3.6, the car's
// model) of each other in nine trees in ten; every ghost stays on the road, its body's bottom
// (0.25 under its middle) no more than grazing the deck as a hard landing presses the raced
// car's; and each comes within the end tunnel's finish (19 along the tunnel from its mouth, 9
// round its axis 2 over the floor) in its row's time, to within the three ticks by which a
// shipped ghost's places may trail it (ShippedRivals), the tick by which playback trails the
// places and the 0.2 s between two trees.
TEST(ShippedGhosts, TheTenShippedGhostsRaceApartOnTheRoadToTheirRowsTimes)
{
    const OneLevelTree tree("shipped-rivals", "MainMenuLevel", "one",
                            OneLevelTree::SetWithOnly(
                                ReadText(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"), "campaign_1"));
    const std::string keys =
        LocalGhostKeys +
        ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/campaign_1_late.txt", DriveShift, 400);
    std::vector<std::future<OneLevelTree::Output>> pictures;
    for (const int seconds : {2, 10, 30})
        pictures.push_back(std::async(std::launch::async,
                                      [&, seconds]
                                      {
                                          return tree.Play(
                                              {.run = "at" + std::to_string(seconds),
                                               .keys = keys,
                                               .frames = FirstGo + seconds * 60,
                                               .dumpEvery = 0,
                                               .picture = "shipped_rivals_" + std::to_string(seconds) + "s",
                                               .screen = "1280x720"});
                                      }));
    const int every = 12;
    const OneLevelTree::Output race = tree.Play(
        {.run = "race", .keys = keys, .frames = FirstGo + 71 * 60, .dumpEvery = every, .picture = ""}, 600);
    for (std::future<OneLevelTree::Output>& picture : pictures)
        picture.get();

    std::smatch go;
    ASSERT_TRUE(std::regex_search(race.out, go, std::regex(R"(\[level\] race start on frame (\d+))")));
    const int start = std::stoi(go[1]);
    std::vector<std::string> rows;
    for (int row = 0; row < 10; ++row)
        rows.push_back(std::to_string(row) + " " + DefaultInitials[row]);
    ASSERT_EQ(LoadedGhosts(race.out, 0), rows);
    std::vector<float> times;
    const std::string table =
        ReadText(TARVIC_SOURCE_DIR "/content/data/default_scores/Default/campaign_1.xml/scores.TzScoreSet");
    static const std::regex time(R"re(<Float name="time" value="([0-9.]+)" />)re");
    for (std::sregex_iterator it(table.begin(), table.end(), time), end; it != end; ++it)
        times.push_back(std::stof((*it)[1]));
    ASSERT_EQ(times.size(), 10u);

    // Each replay makes its car in the order of the rows, so the cars' object numbers follow them.
    const ObjectDump dump(race.out);
    std::vector<int> ids;
    for (const ObjectDump::Tree& t : dump.trees)
        if (t.frame > start && t.All("CarGhost").size() == 10)
        {
            for (const ObjectDump::Object* car : t.All("CarGhost"))
                ids.push_back(car->id);
            break;
        }
    ASSERT_EQ(ids.size(), 10u);
    std::sort(ids.begin(), ids.end());

    Vo::TrackSweep sweep;
    std::string error;
    ASSERT_TRUE(sweep.BuildFromFile(TARVIC_SOURCE_DIR "/content-src/tracks/campaign_1.track", error))
        << error;
    const ObjectDump::Point mouth{214.165, 1572.498, 3.82};
    std::vector<float> finished(10, -1.0f);
    int crowded = 0;
    int counted = 0;
    for (const ObjectDump::Tree& t : dump.trees)
    {
        const float raced = static_cast<float>(t.frame - start) / 60.0f;
        if (raced < 0.0f)
            continue;
        std::map<size_t, ObjectDump::Point> present;
        for (const ObjectDump::Object* car : t.All("CarGhost"))
        {
            const size_t row = static_cast<size_t>(std::find(ids.begin(), ids.end(), car->id) - ids.begin());
            ASSERT_LT(row, 10u) << "an eleventh ghost car in the tree after frame " << t.frame;
            present[row] = car->at;
            const RoadPlace place = OnRoad(sweep, Hx::Vec3(car->at.x, car->at.y, car->at.z));
            if (place.width > 0.0f)
            {
                EXPECT_LE(std::fabs(place.lateral), place.width * 0.5f) << row << " at " << raced << " s";
                EXPECT_GE(place.height, 0.2f) << row << " at " << raced << " s";
            }
            // The end tunnel faces -Y: along its axis is along y, round it across x and z.
            const double along = mouth.y - car->at.y;
            const double round = std::hypot(car->at.x - mouth.x, car->at.z - (mouth.z + 2.0));
            if (finished[row] < 0.0f && std::fabs(along) < 19.0 && round < 9.0)
                finished[row] = raced;
        }
        if (raced < 3.0f || present.size() < 2)
            continue;
        bool close = false;
        for (auto a = present.begin(); a != present.end(); ++a)
            for (auto b = std::next(a); b != present.end(); ++b)
                close = close || a->second.DistanceTo(b->second) < 3.6;
        crowded += close ? 1 : 0;
        ++counted;
    }
    EXPECT_GT(counted, 250) << "the ghosts raced from the third second to the last finish";
    EXPECT_LE(crowded * 10, counted) << crowded << " of " << counted << " trees";
    for (size_t row = 0; row < 10; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_GE(finished[row], times[row] - 0.01f);
        EXPECT_LE(finished[row], times[row] + 4.0f * 0.06f + every / 60.0f + 0.01f);
    }
}

} // namespace
