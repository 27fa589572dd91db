#include "tests/e2e/DeveloperDrawings.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/game/BoundedQuarantine.h"
#include "tests/hexmoor/ReadFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Point = ObjectDump::Point;

constexpr int Go = 283;
// With the gas held from "GO!", the car some 17 short of the start banner.
constexpr int BannerFrame = 370;
// On the recorded drive, the car between the two serpents.
constexpr int SerpentFrame = 455;
// Near the end of the recorded drive of the first race, before its finish.
constexpr int FinishFrame = 3280;

// The first race as a player starts it: the campaign set with only "Dockside Sprint" left,
// started in the campaign's level class.
OneLevelTree DocksideTree(const std::string& name)
{
    return OneLevelTree(name, "CampaignLevel", "campaign",
                        OneLevelTree::SetWithOnly(
                            ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"), "campaign_1"));
}

// `tarvic` on the tree as OneLevelTree::Play runs it, on a screen of its own of `size` (a small
// screen hides the small moving things), drawing a frame in `drawEvery`; the last is kept as
// build/test-artifacts/PICTURE.png. While it runs its resident memory is read once a second
// into `rss` (in kB), so under the sanitizers it runs with a small quarantine. Its standard
// output.
std::string PlayOn(const OneLevelTree& tree, const std::string& run, const std::string& keys, int frames,
                   int dumpEvery, const std::string& picture, const std::string& size, int drawEvery,
                   std::vector<long>* rss = nullptr)
{
    namespace fs = std::filesystem;
    const fs::path folder = tree.root / run;
    fs::create_directories(folder / "home");
    std::ofstream(folder / "keys.txt") << keys;
    const fs::path shot = folder / "shot.png";
    const fs::path memory = folder / "rss.txt";
    const std::string game =
        "env " + BoundedQuarantine() + "HOME='" + (folder / "home").string() +
        "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 '" TARVIC_EXECUTABLE "' --data '" +
        (tree.root / "data").string() + "' --fixed-step --draw-every " + std::to_string(drawEvery) +
        " --verbose --input '" + (folder / "keys.txt").string() + "' --frames " + std::to_string(frames) +
        " --dump-objects-every " + std::to_string(dumpEvery) + " --screenshot '" + shot.string() + "' >'" +
        (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() + "'";
    // At most ten minutes; then the game is stopped and the run fails. The display variables
    // that OnScreen puts in front reach the game through env.
    const std::string watched = game +
                                " & game=$!; for i in $(seq 600); do kill -0 $game 2>/dev/null || break; "
                                "grep VmRSS /proc/$game/status >>'" +
                                memory.string() +
                                "' 2>/dev/null; sleep 1; done; kill $game 2>/dev/null; wait $game";
    const int status = std::system(OnScreen(watched, folder.string(), size).c_str());
    EXPECT_EQ(status, 0) << ReadFile(folder / "err.txt").substr(0, 4000);
    fs::create_directories(TARVIC_ARTIFACT_DIR);
    EXPECT_TRUE(fs::exists(shot));
    if (fs::exists(shot))
        fs::copy_file(shot, fs::path(TARVIC_ARTIFACT_DIR) / (picture + ".png"),
                      fs::copy_options::overwrite_existing);
    if (rss)
    {
        std::istringstream in(ReadFile(memory));
        std::string label;
        long kb = 0;
        while (in >> label >> kb >> label)
            rss->push_back(kb);
    }
    return ReadFile(folder / "out.txt");
}

// The object lines of the animated dressing in the log whose position is not three numbers.
int UnreadablePositions(const std::string& log)
{
    static const std::regex line(
        R"re(blueprint "(Bird|BirdZone|ClothBanner|ClothFlag|PathSerpent|StrikingSerpent)" at \(([^)]*)\))re");
    static const std::regex numbers(R"(^-?[0-9.]+, -?[0-9.]+, -?[0-9.]+$)");
    int bad = 0;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        if (!std::regex_match((*it)[2].str(), numbers))
            ++bad;
    return bad;
}

// A second and a half after "GO!" the car nears the start banner: the banner hangs close over the
// road, the flag by the tunnel's mouth, the flock circling in the first zone (within its ring,
// 22 around (0, 70, 14)), and the two serpents on the road's shoulders. Kept as
// build/test-artifacts/animated_start.png.
TEST(AnimatedProps, TheStartStraightShowsClothBirdsAndSerpents)
{
    const OneLevelTree tree = DocksideTree("animated-start");
    const ObjectDump run(PlayOn(tree, "start", std::to_string(Go) + " key_W\n", BannerFrame, 10,
                                "animated_start", "640x480", 10));
    ASSERT_FALSE(run.trees.empty()) << run.log.substr(0, 4000);
    const ObjectDump::Tree& last = run.trees.back();
    EXPECT_EQ(UnreadablePositions(run.log), 0);
    EXPECT_EQ(DeveloperDrawings::InPlay(run.log), "");
    EXPECT_EQ(last.All("ClothBanner").size(), 2u);
    EXPECT_EQ(last.All("ClothFlag").size(), 2u);
    const std::optional<Point> car = last.Car();
    ASSERT_TRUE(car.has_value());
    const ObjectDump::Object* banner = last.Near("ClothBanner", Point{0, 30, 11});
    ASSERT_NE(banner, nullptr);
    EXPECT_GT(banner->at.y - car->y, 8.0) << "still ahead";
    EXPECT_LT(banner->at.y - car->y, 25.0) << "and close";
    const std::vector<const ObjectDump::Object*> birds = last.All("Bird");
    ASSERT_EQ(birds.size(), 16u);
    for (const ObjectDump::Object* bird : birds)
        EXPECT_LT(bird->at.DistanceTo(Point{0, 70, 14}), 26.0) << bird->id;
    const ObjectDump::Object* slither = last.First("PathSerpent");
    ASSERT_NE(slither, nullptr);
    EXPECT_GT(slither->at.x, -10.5);
    EXPECT_LT(slither->at.x, -2.5);
    EXPECT_NEAR(slither->at.z, 0.5, 0.01);
}

// The recorded drive passes the serpents: the one on the curve path slithers along the left
// shoulder just ahead of the car, the striking one stands raised on the right further on; neither
// draws its developer marks (the striker's targets and walk line) for the player.
// Kept as build/test-artifacts/animated_serpents.png.
TEST(AnimatedProps, TheDrivePassesBothSerpents)
{
    const OneLevelTree tree = DocksideTree("animated-serpents");
    const ObjectDump run(PlayOn(tree, "serpents", ReadFile(TARVIC_TEST_DATA "/e2e/campaign_1.txt"),
                                SerpentFrame, SerpentFrame, "animated_serpents", "640x480", 5));
    ASSERT_FALSE(run.trees.empty()) << run.log.substr(0, 4000);
    const ObjectDump::Tree& last = run.trees.back();
    EXPECT_EQ(UnreadablePositions(run.log), 0);
    EXPECT_EQ(DeveloperDrawings::InPlay(run.log), "");
    const std::optional<Point> car = last.Car();
    ASSERT_TRUE(car.has_value());
    const ObjectDump::Object* slither = last.First("PathSerpent");
    const ObjectDump::Object* striker = last.First("StrikingSerpent");
    ASSERT_NE(slither, nullptr);
    ASSERT_NE(striker, nullptr);
    // The camera hangs behind the car: the slithering serpent is just ahead of it on the left.
    EXPECT_LT(slither->at.x, -2.5);
    EXPECT_GT(slither->at.y - car->y, -6.0);
    EXPECT_LT(slither->at.y - car->y, 15.0);
    EXPECT_GT(striker->at.x, 2.0);
    EXPECT_GT(striker->at.y - car->y, 15.0);
    EXPECT_LT(striker->at.y - car->y, 45.0);
}

// The recorded drive of the first race (tests/data/e2e/campaign_1.txt) comes up to the end tunnel
// with the flock circling in the last zone (22 around (214, 1520, 16)) and the finish banner over
// the road. Kept as build/test-artifacts/animated_finish.png.
TEST(AnimatedProps, TheFlockFollowsTheCarToTheFinishBanner)
{
    const OneLevelTree tree = DocksideTree("animated-finish");
    const ObjectDump run(PlayOn(tree, "finish", ReadFile(TARVIC_TEST_DATA "/e2e/campaign_1.txt"), FinishFrame,
                                100, "animated_finish", "640x480", 30));
    ASSERT_FALSE(run.trees.empty()) << run.log.substr(0, 4000);
    const ObjectDump::Tree& last = run.trees.back();
    EXPECT_EQ(UnreadablePositions(run.log), 0);
    EXPECT_EQ(DeveloperDrawings::InPlay(run.log), "");
    const std::optional<Point> car = last.Car();
    ASSERT_TRUE(car.has_value());
    EXPECT_GT(car->y, 1400.0);
    const std::vector<const ObjectDump::Object*> birds = last.All("Bird");
    ASSERT_EQ(birds.size(), 16u);
    for (const ObjectDump::Object* bird : birds)
        EXPECT_LT(bird->at.DistanceTo(Point{214, 1520, 16}), 26.0) << bird->id;
}

// 10,000 frames of the first race with the gas held from "GO!": the car runs off the first bend
// and comes back again and again while the cloth, the flock and the serpents keep moving. Every
// position of theirs that the object trees print stays finite, the flock keeps its 16 birds,
// and the game's resident memory stays flat: the last third of the run's samples peak within
// 16 MB of the middle third's. The last frame is kept as build/test-artifacts/animated_long.png.
TEST(AnimatedProps, TenThousandFramesKeepEveryPositionFiniteAndMemoryFlat)
{
    const OneLevelTree tree = DocksideTree("animated-long");
    std::vector<long> rss;
    const ObjectDump run(PlayOn(tree, "long", std::to_string(Go) + " key_W\n", 10000, 500, "animated_long",
                                "320x240", 60, &rss));
    ASSERT_FALSE(run.trees.empty()) << run.log.substr(0, 4000);
    EXPECT_EQ(run.trees.back().frame, 10000);
    EXPECT_EQ(UnreadablePositions(run.log), 0);
    EXPECT_EQ(DeveloperDrawings::InPlay(run.log), "");
    for (const ObjectDump::Tree& sample : run.trees)
    {
        EXPECT_EQ(sample.All("Bird").size(), 16u) << sample.frame;
        EXPECT_EQ(sample.All("ClothBanner").size(), 2u) << sample.frame;
    }
    ASSERT_GE(rss.size(), 9u) << "too few memory samples";
    const size_t third = rss.size() / 3;
    const long middle =
        *std::max_element(rss.begin() + static_cast<long>(third), rss.begin() + static_cast<long>(2 * third));
    const long late = *std::max_element(rss.begin() + static_cast<long>(2 * third), rss.end());
    EXPECT_LT(late - middle, 16 * 1024) << "middle " << middle << " kB, late " << late << " kB";
    std::printf("resident memory: middle third peak %ld kB, last third peak %ld kB\n", middle, late);
}

} // namespace
