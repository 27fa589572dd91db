#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace
{

using Point = ObjectDump::Point;

constexpr int Go = 283;

// The first race as a player starts it: the campaign set with only "Dockside Sprint" left,
// started in the campaign's level class.
OneLevelTree DocksideTree(const std::string& name)
{
    return OneLevelTree(name, "CampaignLevel", "campaign",
                        OneLevelTree::SetWithOnly(
                            ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"), "campaign_1"));
}

// `tarvic` on the tree as OneLevelTree::Play runs it, on a 640x480 screen of its own so that
// the small moving things show, drawing a frame in ten; the last is kept as
// build/test-artifacts/PICTURE.png. Its standard output.
std::string PlayLarge(const OneLevelTree& tree, const std::string& run, const std::string& keys, int frames,
                      int dumpEvery, const std::string& picture)
{
    namespace fs = std::filesystem;
    const fs::path folder = tree.root / run;
    fs::create_directories(folder / "home");
    std::ofstream(folder / "keys.txt") << keys;
    const fs::path shot = folder / "shot.png";
    const std::string game =
        "HOME='" + (folder / "home").string() +
        "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 300 '" TARVIC_EXECUTABLE
        "' --data '" +
        (tree.root / "data").string() + "' --fixed-step --draw-every 10 --verbose --input '" +
        (folder / "keys.txt").string() + "' --frames " + std::to_string(frames) + " --dump-objects-every " +
        std::to_string(dumpEvery) + " --screenshot '" + shot.string() + "' >'" +
        (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() + "'";
    const int status = std::system(OnScreen(game, folder.string(), "640x480").c_str());
    EXPECT_EQ(status, 0) << ReadFile(folder / "err.txt").substr(0, 4000);
    fs::create_directories(TARVIC_ARTIFACT_DIR);
    EXPECT_TRUE(fs::exists(shot));
    if (fs::exists(shot))
        fs::copy_file(shot, fs::path(TARVIC_ARTIFACT_DIR) / (picture + ".png"),
                      fs::copy_options::overwrite_existing);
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

// During the countdown the start straight shows the banner over the road, the flag by the
// tunnel's mouth, the flock circling in the first zone (within its ring, 22 around (0, 70, 14)),
// and the two serpents on the road's shoulders. Kept as build/test-artifacts/animated_start.png.
TEST(AnimatedProps, TheStartStraightShowsClothBirdsAndSerpents)
{
    const OneLevelTree tree = DocksideTree("animated-start");
    const ObjectDump run(
        PlayLarge(tree, "start", std::to_string(Go) + " key_W\n", Go + 40, 20, "animated_start"));
    ASSERT_FALSE(run.trees.empty()) << run.log.substr(0, 4000);
    const ObjectDump::Tree& last = run.trees.back();
    EXPECT_EQ(UnreadablePositions(run.log), 0);
    EXPECT_EQ(last.All("ClothBanner").size(), 2u);
    EXPECT_EQ(last.All("ClothFlag").size(), 2u);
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

} // namespace
