#include "tests/achievements/StuntParkMenu.h"
#include "tests/e2e/FewAtATime.h"
#include "tests/e2e/HomeGame.h"
#include "tests/e2e/JitteredDrive.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr int Shift = StuntGo - 282;
const char* const Earned = "[achievement] 37 \"Wheelie of Fortune\" earned";

// The recorded drive down the wheelie run (gas held from "GO!", left onto the rail along the
// road's left edge) and the frame it ends on.
const std::string Drive = ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/stunt_1_wheelie_run.txt", Shift);

int LastFrame(const std::string& keys)
{
    const size_t line = keys.rfind('\n', keys.size() - 2);
    return std::stoi(keys.substr(line == std::string::npos ? 0 : line + 1));
}

GameRun Drove(const fs::path& root, const std::string& name, const std::string& keys)
{
    return Play(HomeGame{.data = root,
                         .home = root / name / "home",
                         .keys = ToTheStuntPark() + keys,
                         .frames = LastFrame(Drive),
                         .drawEvery = 100000});
}

// Gas from "GO!" and left from level frame `from` for `hold` frames; a jump on level frame `jump`
// unless it is 0.
struct Steer
{
    int from;
    int hold;
    int jump = 0;
};

std::string Steered(const Steer& steer)
{
    std::string keys = ToTheStuntPark() + std::to_string(StuntGo + 1) + " key_W\n" +
                       std::to_string(Shift + steer.from) + " key_W key_A\n" +
                       std::to_string(Shift + steer.from + steer.hold) + " key_W\n";
    if (steer.jump != 0)
        keys += std::to_string(Shift + steer.jump) + " key_SPACE key_W\n" +
                std::to_string(Shift + steer.jump + 2) + " key_W\n";
    return keys;
}

// Each steer played to level frame 880, its objects dumped every 10 frames.
std::vector<std::function<GameRun()>> SteerRuns(const LinkedDataTree& tree, const std::vector<Steer>& steers)
{
    std::vector<std::function<GameRun()>> runs;
    for (const Steer& steer : steers)
        runs.push_back(
            [&tree, steer]
            {
                return Play(
                    HomeGame{.data = tree.root,
                             .home = tree.root /
                                     ("left-" + std::to_string(steer.from) + "-" +
                                      std::to_string(steer.hold) + "-jump-" + std::to_string(steer.jump)) /
                                     "home",
                             .keys = Steered(steer),
                             .frames = Shift + 880,
                             .drawEvery = 100000,
                             .dumpEvery = 10});
            });
    return runs;
}

// The car never stands still for 2 s with the gas held, lives, and rides the run's lane (its axis
// at x -6.9, on the deck or the spine at least 1 over the floor beyond y 40).
void ExpectItRidesTheLane(const GameRun& run)
{
    EXPECT_EQ(GameRun::Count(run.out, "[car] still for 2 s with the gas held"), 0u);
    EXPECT_EQ(GameRun::Count(run.out, "[car] death"), 0u);
    const ObjectDump dump(run.out);
    bool inTheLane = false;
    for (const ObjectDump::Tree& at : dump.trees)
        if (const std::optional<ObjectDump::Point> car = at.Car())
            inTheLane = inTheLane || (car->y > 40.0 && std::fabs(car->x + 6.9) < 1.0 && car->z > 1.0);
    EXPECT_TRUE(inTheLane);
}

// Seconds the car crawls (under 2 a second) within 4 of the spinning post's axis (-2.315, 26),
// from the 10-frame samples of its dump after "GO!".
double SecondsHeldByThePost(const GameRun& run)
{
    const ObjectDump dump(run.out);
    std::optional<ObjectDump::Point> before;
    int frames = 0;
    for (const ObjectDump::Tree& at : dump.trees)
    {
        const std::optional<ObjectDump::Point> car = at.frame > StuntGo ? at.Car() : std::nullopt;
        if (car && before && std::hypot(car->x + 2.315, car->y - 26.0) < 4.0 &&
            std::hypot(car->x - before->x, car->y - before->y, car->z - before->z) * 6.0 < 2.0)
            frames += 10;
        before = car;
    }
    return frames / 60.0;
}

// Each steer played from the splash rides the run's lane as ExpectItRidesTheLane asks.
void ExpectEachRidesTheLane(const std::vector<Steer>& steers)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const std::vector<GameRun> games = FewAtATime(SteerRuns(tree, steers));
    for (size_t i = 0; i < steers.size(); ++i)
    {
        SCOPED_TRACE("left from " + std::to_string(steers[i].from) + " for " +
                     std::to_string(steers[i].hold) + " frames, jump on " + std::to_string(steers[i].jump));
        ExpectItRidesTheLane(games[i]);
    }
}

// A player's hands: the drive down the wheelie run played from the splash ten times, every
// press and release of its keys after "GO!" moved by its own amount of up to 8 frames either
// way (seeds 1 to 10). At least eight of the ten earn "Wheelie of Fortune".
TEST(WheelieRunWithSlack, TenDrivesWithAPlayersTimingEarnIt)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    std::vector<std::function<GameRun()>> runs;
    for (uint32_t seed = 1; seed <= 10; ++seed)
        runs.push_back(
            [&tree, seed]
            {
                return Drove(tree.root, "seed-" + std::to_string(seed),
                             JitteredDrive(Drive, seed, 8, StuntGo, LastFrame(Drive)));
            });
    const std::vector<GameRun> games = FewAtATime(runs);
    int earned = 0;
    std::string outcomes;
    for (uint32_t seed = 1; seed <= 10; ++seed)
    {
        const bool won = games[seed - 1].out.find(Earned) != std::string::npos;
        earned += won ? 1 : 0;
        outcomes += "seed " + std::to_string(seed) + (won ? ": earned\n" : ": not earned\n");
    }
    EXPECT_GE(earned, 8) << outcomes;
    std::printf("%s", outcomes.c_str());
}

// A player who reacts late: every key of the drive after "GO!" pressed and let go 10 frames
// after the recorded one still takes the car down the run to "Wheelie of Fortune".
TEST(WheelieRunWithSlack, ADriverTenFramesLateEarnsIt)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const GameRun run =
        Drove(tree.root, "late",
              ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/stunt_1_wheelie_run.txt", Shift + 10));
    EXPECT_NE(run.out.find(Earned), std::string::npos);
}

// Players who steer left for less than the documented quarter second: gas from "GO!" and left
// from frame 290 held 9, 11 or 13 frames takes the car toward the run's mouth short of the rail,
// where it may meet the start of the mouth's right wall; it glances off it into the run or past
// it, and is beyond the mouth (y 31 + 20) within 10 s of "GO!". Held 60 frames the car runs onto
// the rail, crawls along it and earns "Wheelie of Fortune". A fifth game keeps the 13 frames'
// car at the mouth as build/test-artifacts/wheelie_run_mouth.png.
TEST(WheelieRunWithSlack, ASteerShortOfTheRailGlancesOffTheMouth)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const int holds[] = {9, 11, 13, 60};
    std::vector<std::function<GameRun()>> runs;
    for (const int hold : holds)
        runs.push_back(
            [&tree, hold]
            {
                return Play(HomeGame{.data = tree.root,
                                     .home = tree.root / ("left-" + std::to_string(hold)) / "home",
                                     .keys = Steered({290, hold}),
                                     .frames = Shift + (hold == 60 ? 1100 : 880),
                                     .drawEvery = 100000,
                                     .dumpEvery = 10});
            });
    runs.push_back(
        [&tree]
        {
            return Play(HomeGame{.data = tree.root,
                                 .home = tree.root / "mouth-picture" / "home",
                                 .keys = Steered({290, 13}),
                                 .frames = Shift + 440,
                                 .picture = "wheelie_run_mouth",
                                 .screen = "640x480"});
        });
    const std::vector<GameRun> games = FewAtATime(runs);
    for (size_t i = 0; i < std::size(holds); ++i)
    {
        SCOPED_TRACE("left held " + std::to_string(holds[i]) + " frames");
        const GameRun& run = games[i];
        EXPECT_EQ(GameRun::Count(run.out, "[car] death"), 0u);
        if (holds[i] == 60)
        {
            EXPECT_NE(run.out.find(Earned), std::string::npos);
            continue;
        }
        const ObjectDump dump(run.out);
        double furthest = 0;
        for (const ObjectDump::Tree& at : dump.trees)
            if (at.frame <= StuntGo + 600 && at.Car())
                furthest = std::max(furthest, at.Car()->y);
        EXPECT_GT(furthest, 31 + 20.0);
    }
}

// The steers short of the rail that once left the car's nose square on the right wall's start
// (gas from "GO!", left from the frame for so many frames): the striped post spinning there turns
// the car into the run within a second, so within 10 s of "GO!" the car rides the run's lane, not
// past the mouth on its right, never standing still 2 s. A ninth game keeps the car of left from
// 295 for 10 frames just turned by the post, on frame 420 of the level, as
// build/test-artifacts/wheelie_run_roller.png.
TEST(WheelieRunWithSlack, ANoseOnTheRightWallsStartIsTurnedIntoTheRun)
{
    const std::vector<Steer> steers = {{285, 10}, {285, 13}, {285, 15}, {290, 12},
                                       {295, 8},  {295, 9},  {295, 10}, {300, 10}};
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    std::vector<std::function<GameRun()>> runs = SteerRuns(tree, steers);
    runs.push_back(
        [&tree]
        {
            return Play(HomeGame{.data = tree.root,
                                 .home = tree.root / "roller-picture" / "home",
                                 .keys = Steered({295, 10}),
                                 .frames = Shift + 420,
                                 .picture = "wheelie_run_roller",
                                 .screen = "640x480"});
        });
    const std::vector<GameRun> games = FewAtATime(runs);
    for (size_t i = 0; i < steers.size(); ++i)
    {
        SCOPED_TRACE("left from " + std::to_string(steers[i].from) + " for " +
                     std::to_string(steers[i].hold) + " frames");
        ExpectItRidesTheLane(games[i]);
        EXPECT_LT(SecondsHeldByThePost(games[i]), 1.0);
    }
}

// Cars that the post turns past the run toward the rail, or that come down from a jump by the post
// facing the rail, rest nosed into the rail 5 short of the mouth with the gas held where the rail
// is plain: left from the frame for so many frames, and two with left from 285 for 11 frames and a
// jump on frame 392 or 400. The spinning rollers set in the rail there carry each car along it
// into the run: it never stands still 2 s and within 10 s of "GO!" rides the run's lane.
TEST(WheelieRunWithSlack, ACarNosedIntoTheRailIsCarriedIntoTheRun)
{
    ExpectEachRidesTheLane(
        {{284, 10}, {289, 8}, {291, 8}, {294, 7}, {296, 7}, {297, 7}, {285, 11, 392}, {285, 11, 400}});
}

// Cars that come down from a jump by the post facing the run's right wall rest nosed into its face
// just past the post with the gas held where the wall is plain: left from the frame for so many
// frames and a jump on the frame. The half-size rollers standing in the wall there carry each car
// along it into the run: it never stands still 2 s and within 10 s of "GO!" rides the run's lane.
TEST(WheelieRunWithSlack, AJumpNosedIntoTheRightWallIsCarriedIntoTheRun)
{
    ExpectEachRidesTheLane(
        {{290, 13, 392}, {292, 12, 390}, {292, 12, 392}, {295, 11, 394}, {295, 11, 396}, {300, 11, 400}});
}

// The recorded drive stopped on frame 760 (its level frame), 4 s into the wheelie: the car's
// body rides the run's spine on the lane's line (its centre 0.3 above the spine's top at 4.0,
// where on the floor it stands at 0.73), and the picture shows it there
// (build/test-artifacts/wheelie_run.png).
TEST(WheelieRunWithSlack, FourSecondsInTheCarRidesTheSpine)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const int frame = 760 + Shift;
    const GameRun run = Play(HomeGame{.data = tree.root,
                                      .home = tree.root / "picture" / "home",
                                      .keys = ToTheStuntPark() + Drive,
                                      .frames = frame,
                                      .picture = "wheelie_run",
                                      .screen = "640x480",
                                      .dumpEvery = 10});
    const ObjectDump dump(run.out);
    ASSERT_FALSE(dump.trees.empty());
    const std::optional<ObjectDump::Point> car = dump.trees.back().Car();
    ASSERT_TRUE(car.has_value());
    EXPECT_NEAR(car->x, -6.9, 0.2);
    EXPECT_GT(car->y, 31 + 22 + 5.6);
    EXPECT_NEAR(car->z, 4.3, 0.1);
}

} // namespace
