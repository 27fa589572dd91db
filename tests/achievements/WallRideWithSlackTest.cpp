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
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr int Shift = StuntGo - 282;

// The recorded drive round the drum (gas held from "GO!" to its end) and the frame it ends on.
const std::string Drive = ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/stunt_1_wall_ride.txt", Shift);

int LastFrame(const std::string& keys)
{
    const size_t line = keys.rfind('\n', keys.size() - 2);
    return std::stoi(keys.substr(line == std::string::npos ? 0 : line + 1));
}

// One drive with a player's slack: whether it earned "Wall Ride", and the first frame from which
// the car stood still (within 1) for 2 s, -1 when it never did.
struct SlackRun
{
    bool earned = false;
    int stillFrom = -1;
};

SlackRun Slack(const fs::path& root, uint32_t seed)
{
    const int last = LastFrame(Drive);
    const fs::path home = root / ("seed-" + std::to_string(seed)) / "home";
    const GameRun run = Play(HomeGame{.data = root,
                                      .home = home,
                                      .keys = ToTheStuntPark() + JitteredDrive(Drive, seed, 8, StuntGo, last),
                                      .frames = last,
                                      .drawEvery = 100000,
                                      .dumpEvery = 20});
    SlackRun slack;
    slack.earned = run.out.find("[achievement] 9 \"Wall Ride\" earned") != std::string::npos;
    const ObjectDump dump(run.out);
    for (size_t i = 0; i < dump.trees.size() && slack.stillFrom < 0; ++i)
    {
        const ObjectDump::Tree& from = dump.trees[i];
        if (from.frame <= StuntGo || !from.Car())
            continue;
        for (size_t j = i + 1; j < dump.trees.size(); ++j)
            if (dump.trees[j].frame >= from.frame + 120 && dump.trees[j].Car())
            {
                if (dump.trees[j].Car()->DistanceTo(*from.Car()) < 1.0)
                    slack.stillFrom = from.frame;
                break;
            }
    }
    return slack;
}

// A player's hands: the drive into the stunt park's drum (stunt_1_wall_ride.txt) played from the
// splash ten times, every press and release of its keys after "GO!" moved by its own amount of
// up to 8 frames either way (seeds 1 to 10), GamesAtOnce games at a time. At least nine of the
// ten earn "Wall Ride", and in none does the car stand still for 2 s with the gas held (jammed in
// the drum's way in, or on its roof at the wall's foot).
TEST(WallRideWithSlack, TenDrivesWithAPlayersTimingEarnItAndNoneJams)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    std::vector<std::function<SlackRun()>> runs;
    for (uint32_t seed = 1; seed <= 10; ++seed)
        runs.push_back([&tree, seed] { return Slack(tree.root, seed); });
    const std::vector<SlackRun> slacks = FewAtATime(runs);
    int earned = 0;
    std::string outcomes;
    for (uint32_t seed = 1; seed <= 10; ++seed)
    {
        const SlackRun& run = slacks[seed - 1];
        earned += run.earned ? 1 : 0;
        outcomes += "seed " + std::to_string(seed) + (run.earned ? ": earned" : ": not earned") +
                    (run.stillFrom >= 0 ? ", still from frame " + std::to_string(run.stillFrom) : "") + "\n";
        EXPECT_LT(run.stillFrom, 0) << "seed " << seed;
    }
    EXPECT_GE(earned, 9) << outcomes;
    std::printf("%s", outcomes.c_str());
}

// A line beside the recorded one: a swerve out of the tunnel on the level's frame 360, held for
// a frame or two, then on straight with the recorded keys.
struct Swerve
{
    double atLeast; // how far from the recorded line's x 0 the car lands off the straight kicker
    const char* first;
    const char* back;
    int frames;
};

std::string Swerved(const Swerve& swerve)
{
    const int at = 360 + Shift;
    const std::string held = " key_W ";
    return std::to_string(StuntGo + 1) + " key_W\n" + std::to_string(at) + held + swerve.first + "\n" +
           std::to_string(at + swerve.frames) + held + swerve.back + "\n" +
           std::to_string(at + 2 * swerve.frames) + " key_W\n" + Drive.substr(Drive.find('\n') + 1);
}

// The drum takes a player's aim, not only the recorded line: a car landing off the straight
// kicker 0.3 or 1 either side of the recorded line (measured at y 112, before the chute to the
// drum's door) earns "Wall Ride" too; GamesAtOnce games at a time.
TEST(WallRideWithSlack, LinesUpToAMetreEitherSideEarnIt)
{
    const Swerve swerves[] = {{-1.0, "key_A", "key_D", 2},
                              {-0.3, "key_A", "key_D", 1},
                              {0.3, "key_D", "key_A", 1},
                              {1.0, "key_D", "key_A", 2}};
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    std::vector<std::function<GameRun()>> runs;
    for (const Swerve& swerve : swerves)
        runs.push_back(
            [&tree, swerve]
            {
                return Play(
                    HomeGame{.data = tree.root,
                             .home = tree.root / ("swerve-" + std::to_string(swerve.atLeast)) / "home",
                             .keys = ToTheStuntPark() + Swerved(swerve),
                             .frames = LastFrame(Drive),
                             .drawEvery = 100000,
                             .dumpEvery = 20});
            });
    const std::vector<GameRun> games = FewAtATime(runs);
    for (size_t i = 0; i < games.size(); ++i)
    {
        const GameRun& run = games[i];
        const ObjectDump dump(run.out);
        std::optional<double> x;
        for (const ObjectDump::Tree& at : dump.trees)
            if (!x && at.Car() && at.Car()->y >= 112)
                x = at.Car()->x;
        const double wanted = swerves[i].atLeast;
        ASSERT_TRUE(x.has_value()) << "offset " << wanted;
        EXPECT_GE(*x * (wanted < 0 ? -1 : 1), std::abs(wanted))
            << "offset " << wanted << ": the car ran at x " << *x;
        EXPECT_NE(run.out.find("[achievement] 9 \"Wall Ride\" earned"), std::string::npos)
            << "offset " << wanted << " (x " << *x << ")";
    }
}

// Lines landing wide of the chute's lane: a car that comes down off the straight kicker 2.5 or 4
// either side of the recorded line (measured where it lands, past y 104) meets the side of a wall
// where the chute's mouth turns out, never a wall's end, and glances off it: it runs on past y
// 140, its way never turns 30 degrees or more off straight on between landing and there, and it
// never stands still for 2 s with the gas held. A game on the line 4 to the right keeps the car
// as it glances off the right wall where it turns out (chute_mouth_glance).
TEST(WallRideWithSlack, LinesLandingTwoAndAHalfToFourOffGlanceOffTheChutesMouth)
{
    const Swerve swerves[] = {{-3.8, "key_A", "key_D", 4},
                              {-2.4, "key_A", "key_D", 3},
                              {2.4, "key_D", "key_A", 3},
                              {3.8, "key_D", "key_A", 4}};
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    std::vector<std::function<GameRun()>> runs;
    for (const Swerve& swerve : swerves)
        runs.push_back(
            [&tree, swerve]
            {
                return Play(HomeGame{.data = tree.root,
                                     .home = tree.root / ("wide-" + std::to_string(swerve.atLeast)) / "home",
                                     .keys = ToTheStuntPark() + Swerved(swerve),
                                     .frames = LastFrame(Drive),
                                     .drawEvery = 100000,
                                     .dumpEvery = 10});
            });
    runs.push_back(
        [&tree, &swerves]
        {
            return Play(HomeGame{.data = tree.root,
                                 .home = tree.root / "glance" / "home",
                                 .keys = ToTheStuntPark() + Swerved(swerves[3]),
                                 .frames = StuntGo + 300,
                                 .picture = "chute_mouth_glance",
                                 .screen = "1280x720"});
        });
    const std::vector<GameRun> games = FewAtATime(runs);
    for (size_t i = 0; i < std::size(swerves); ++i)
    {
        const double wanted = swerves[i].atLeast;
        const ObjectDump dump(games[i].out);
        std::vector<ObjectDump::Point> path;
        for (const ObjectDump::Tree& at : dump.trees)
            if (at.frame > StuntGo && at.Car())
                path.push_back(*at.Car());
        // Where it lands: the first place past y 104 on its wheels' height.
        size_t landed = 0;
        while (landed < path.size() && (path[landed].y < 104 || path[landed].z > 1.0))
            ++landed;
        ASSERT_LT(landed, path.size()) << "offset " << wanted;
        EXPECT_GE(path[landed].x * (wanted < 0 ? -1 : 1), std::abs(wanted))
            << "offset " << wanted << ": the car landed at x " << path[landed].x;
        double widest = 0;
        size_t on = landed;
        for (; on + 1 < path.size() && path[on].y < 140; ++on)
        {
            const double turned = std::atan2(path[on + 1].x - path[on].x, path[on + 1].y - path[on].y);
            widest = std::max(widest, std::abs(turned) * 180 / M_PI);
        }
        EXPECT_GE(path[on].y, 140) << "offset " << wanted << ": the car stayed at " << path[on].x << ", "
                                   << path[on].y;
        EXPECT_LT(widest, 30) << "offset " << wanted;
        size_t still = landed;
        while (still + 12 < path.size() && path[still + 12].DistanceTo(path[still]) > 1.0)
            ++still;
        EXPECT_GE(still + 12, path.size())
            << "offset " << wanted << ": still at " << path[still].x << ", " << path[still].y;
    }
}

} // namespace
