#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/SeededSave.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/MenuKeys.h"

#include <algorithm>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

// The 31 achievements the achievements page lists, and the four that only the challenges'
// triggers award: "Top of the CORE", "Homage", "Great Scott!" and "Outta Time".
const std::vector<int> Listed = {0,  1,  2,  3,  4,  7,  8,  9,  10, 13, 14, 15, 19, 20, 23, 24,
                                 25, 28, 29, 30, 31, 35, 37, 40, 41, 43, 44, 45, 46, 47, 48};
const std::vector<int> ByTheChallenges = {40, 45, 46, 47};

// "GO!" of each challenge in the run below, and of the recorded drives
// (tests/data/e2e/challenge_N.txt), whose frames count from the game's start in the challenge's
// class.
constexpr int ChaseGo = 865;
constexpr int ClockworkGo = 4146;
constexpr int GladiatorGo = 7238;
constexpr int ClassGo = 282;

std::string Drive(int level, int go)
{
    return ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/challenge_" + std::to_string(level) + ".txt",
                        go - ClassGo);
}

// From the splash: "Arcade", Enter on the challenges' set (the focus goes to "Go"), right to
// "Next >" and once on it to "Choochoo Chase", back left to "Go", Enter, and "Local", the ghost
// choice's first button; then the three challenges one after another, each raced by its
// recorded drive. They keep no score tables, so each finish leads straight on to the set's next
// level, and the last one back to the main menu.
std::string ChallengesFromTheMainMenu()
{
    std::string keys = MenuKeys::Taps(5, 330);
    int frame = 400;
    for (const char* key : {"key_DOWN", "key_RETURN", "key_RETURN", "key_RIGHT", "key_RETURN"})
    {
        keys += MenuKeys::Press(frame, key);
        frame += 20;
    }
    for (const char* key : {"key_LEFT", "key_RETURN", "key_RETURN"})
    {
        keys += MenuKeys::Press(frame + 40, key);
        frame += 20;
    }
    return keys + Drive(2, ChaseGo) + Drive(3, ClockworkGo) + Drive(4, GladiatorGo);
}

// The last banner the run popped up.
std::string LastPopUp(const std::string& log)
{
    const size_t at = log.rfind("[pop-up] ");
    return at == std::string::npos ? "" : log.substr(at, log.find('\n', at) - at);
}

// A save holding every listed achievement but those four: raced from the main menu, finishing
// "Choochoo Chase" earns "Great Scott!", finishing "Clockwork" "Outta Time", driving over the
// CORE in "Gladiator" "Top of the CORE" (the car then within a second's drive of the CORE at
// (374.7, 410)) and finishing it "Homage", the last one, which brings the gold car at once; its
// banner follows Homage's as the race fades out. Each banner is kept as a picture while it
// stands: achievement_great_scott, achievement_outta_time, achievement_top_of_the_core,
// achievement_homage and achievement_gold_car.
TEST(AchievementsEarned, TheChallengesEarnTheLastFourAndTheGoldCar)
{
    const OneLevelTree tree("achievements-earned", "SplashLevel", "challenges",
                            ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/challenges.xml"));
    std::vector<std::pair<int, std::string>> others;
    for (int id : Listed)
        if (std::find(ByTheChallenges.begin(), ByTheChallenges.end(), id) == ByTheChallenges.end())
            others.emplace_back(id, "earned");
    const std::string keys = ChallengesFromTheMainMenu();
    const struct
    {
        const char* picture;
        int frames;
        const char* popUp;
    } seen[] = {{"achievement_great_scott", 3660, "[pop-up] kind 0: Great Scott!"},
                {"achievement_outta_time", 6760, "[pop-up] kind 0: Outta Time"},
                {"achievement_top_of_the_core", 8710, "[pop-up] kind 0: Top of the CORE"},
                {"achievement_homage", 10040, "[pop-up] kind 0: Homage"},
                {"achievement_gold_car", 10190, "[pop-up] kind 2: Vuvarizerare"}};
    std::vector<std::future<OneLevelTree::Output>> runs;
    for (const auto& sight : seen)
    {
        SeedSave(tree.root / sight.picture / "home", others);
        runs.push_back(std::async(std::launch::async,
                                  [&tree, &keys, sight]
                                  {
                                      return tree.Play({.run = sight.picture,
                                                        .keys = keys,
                                                        .frames = sight.frames,
                                                        .dumpEvery = sight.frames,
                                                        .picture = sight.picture,
                                                        .screen = "1280x720",
                                                        .drawEvery = 60},
                                                       600);
                                  }));
    }
    std::vector<OneLevelTree::Output> played;
    for (auto& run : runs)
        played.push_back(run.get());

    for (size_t i = 0; i < played.size(); ++i)
    {
        SCOPED_TRACE(seen[i].picture);
        EXPECT_EQ(LastPopUp(played[i].out), seen[i].popUp);
        EXPECT_EQ(GameRun::Count(played[i].out, "[car] death"), 0u);
    }
    const OneLevelTree::Output& all = played.back();
    EXPECT_TRUE(GameRun::InOrder(
        all.out, {"[level] ChallengeLevel loads Levels/challenge_2.xml", "[level] race time",
                  "[pop-up] kind 0: Great Scott!", "[level] ChallengeLevel loads Levels/challenge_3.xml",
                  "[level] race time", "[pop-up] kind 0: Outta Time",
                  "[level] ChallengeLevel loads Levels/challenge_4.xml", "[pop-up] kind 0: Top of the CORE",
                  "[level] race time", "[pop-up] kind 0: Homage", "[pop-up] kind 2: Vuvarizerare"}))
        << all.out.substr(0, 4000);
    EXPECT_EQ(GameRun::Count(all.out, "[pop-up] kind 0: "), 4u) << "nothing else was left to earn";
    EXPECT_EQ(EarnedInSave(all.home), Listed);
    const std::string save = ReadFile(all.home / ".local/share/morwick/tarvic/userdata.xml");
    EXPECT_NE(save.find("Vuvarizerare"), std::string::npos);

    const ObjectDump core(played[2].out);
    ASSERT_FALSE(core.trees.empty());
    const std::optional<ObjectDump::Point> car = core.trees.back().Car();
    ASSERT_TRUE(car.has_value());
    EXPECT_LT(car->FlatDistanceTo({374.7, 410.0, 0.0}), 60.0);
}

} // namespace
