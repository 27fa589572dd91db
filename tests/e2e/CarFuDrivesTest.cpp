#include "tests/e2e/FewAtATime.h"
#include "tests/e2e/JitteredDrive.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/GameRun.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// tests/data/e2e/challenge_1_car_fu.txt: up to frame 2789 the Wreck Gauntlet's recorded finish;
// from 2790, as the car comes to the slalom's last bend, the left turn that lines it up on the
// ramming lane and the boost into it, head-on into the second garage's humvee, "I Know Car Fu"
// on frame 3107; the car stops in the lane and the upper floor's humvee, come down it, shoots it
// on frame 3199; the gas is let go on frame 3240 and the run ends on frame 3260.
constexpr int ApproachFrom = 2790;
constexpr int Hit = 3107;
constexpr int End = 3260;
constexpr int Drives = 10;

// The ram played ten times as a player would play it, never twice alike: every press and
// release of the approach, from the steer through the slalom's last bend and the boost to the
// hit, moved by up to 8 frames either way (seeds 1 to 10), GamesAtOnce games at a time. At least
// eight of the ten wreck the humvee and earn the achievement with no wreck of the car before it,
// and in none does the car stand still for 2 s with the gas held (pinned against a wall, the
// garage or a humvee) in the whole run. A wreck after the achievement is the level's own play and
// not judged: the upper floor's humvee shoots the stopped car in the recorded drive and in seven
// of seeds 1 to 20.
TEST(CarFuDrives, TheRamPlayedWithAPlayersSlackEarnsCarFuInEightOfTen)
{
    const OneLevelTree tree(
        "car-fu-drives", "ChallengeLevel", "one",
        OneLevelTree::SetWithOnly(ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/challenges.xml"),
                                  "challenge_1"));
    const std::string drive = ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/challenge_1_car_fu.txt", 0);
    std::vector<std::function<OneLevelTree::Output()>> runs;
    for (int seed = 1; seed <= Drives; ++seed)
        runs.push_back(
            [&tree, keys = JitteredDrive(drive, seed, 8, ApproachFrom, Hit), seed] {
                return tree.Play({"seed" + std::to_string(seed), keys, End, 0, ""}, 540);
            });
    const std::vector<OneLevelTree::Output> outputs = FewAtATime(runs);
    int earned = 0;
    for (int seed = 1; seed <= Drives; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string& log = outputs[seed - 1].out;
        const size_t fu = log.find("[achievement] 24 \"I Know Car Fu\" earned");
        if (fu != std::string::npos && log.rfind("[car] death", fu) == std::string::npos)
            ++earned;
        EXPECT_EQ(GameRun::Count(log, "[car] still for 2 s with the gas held"), 0u);
    }
    EXPECT_GE(earned, 8);
}

} // namespace
