#include "tests/achievements/StuntDriveRuns.h"
#include "tests/achievements/StuntParkMenu.h"
#include "tests/e2e/FewAtATime.h"
#include "tests/e2e/HomeGame.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

// What a tree printed after "GO!" shows of the run: the car's place, the drones' places and the
// blueprint of every object in order.
struct Sample
{
    int frame = 0;
    std::optional<ObjectDump::Point> car;
    std::vector<ObjectDump::Point> drones;
    std::vector<std::string> blueprints;
};

bool SamePlace(const ObjectDump::Point& a, const ObjectDump::Point& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SameCar(const Sample& a, const Sample& b)
{
    return a.car.has_value() == b.car.has_value() && (!a.car || SamePlace(*a.car, *b.car));
}

bool SameDrones(const Sample& a, const Sample& b)
{
    return std::equal(a.drones.begin(), a.drones.end(), b.drones.begin(), b.drones.end(), SamePlace);
}

bool Same(const Sample& a, const Sample& b)
{
    return a.frame == b.frame && SameCar(a, b) && SameDrones(a, b) && a.blueprints == b.blueprints;
}

std::vector<Sample> Samples(const GameRun& run)
{
    std::vector<Sample> samples;
    for (const ObjectDump::Tree& tree : ObjectDump(run.out).trees)
    {
        if (tree.frame <= StuntGo)
            continue;
        Sample sample{tree.frame, tree.Car(), {}, {}};
        for (const ObjectDump::Object* drone : tree.All("Drone"))
            sample.drones.push_back(drone->at);
        for (const ObjectDump::Object& object : tree.objects)
            sample.blueprints.push_back(object.blueprint);
        samples.push_back(sample);
    }
    return samples;
}

} // namespace

// The stunt park's first wing dive (stunt_1_wreckless up to 700: the wings open ten frames after
// a jump, their glide levels the car with the camera's view, and it dives into the ground, the
// wrecked car throwing sparks whose kinds the game's random numbers choose), played from the
// splash by three games side by side: two on X servers of their own and one that finds no display
// and so has no graphics device. A game without one still chooses its camera and moves its
// particles, so all three print the same car, the same drones (which hover where the camera
// looks) and the same objects on every tenth frame.
TEST(ScreenlessGame, PlaysTheWingDiveAsGamesOnScreensDo)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const std::vector<std::string> screens = {"320x240", "320x240", ""};
    std::vector<std::function<GameRun()>> runs;
    for (size_t i = 0; i < screens.size(); ++i)
        runs.push_back(
            [&tree, &screens, i]
            {
                const std::string name = "game" + std::to_string(i);
                return Play(HomeGame{.data = tree.root,
                                     .home = tree.root / name / "home",
                                     .keys = ToTheStuntPark() + StuntDrive("stunt_1_wreckless"),
                                     .frames = StuntDriveShift + 700,
                                     .drawEvery = 100000,
                                     .screen = screens[i],
                                     .dumpEvery = 10});
            });
    const std::vector<GameRun> games = FewAtATime(runs);

    std::vector<std::vector<Sample>> played;
    for (size_t i = 0; i < games.size(); ++i)
    {
        SCOPED_TRACE(screens[i].empty() ? "no screen" : "a screen");
        EXPECT_EQ(games[i].err.find("No graphics device") != std::string::npos, screens[i].empty());
        EXPECT_EQ(GameRun::Count(games[i].out, "[car] wings open"), 1u);
        EXPECT_EQ(GameRun::Count(games[i].out, "[car] death"), 1u);
        played.push_back(Samples(games[i]));
        // After frames 790 to 1200.
        ASSERT_EQ(played.back().size(), 42u);
    }
    for (size_t i = 1; i < played.size(); ++i)
    {
        const auto [first, other] =
            std::mismatch(played[0].begin(), played[0].end(), played[i].begin(), Same);
        EXPECT_TRUE(first == played[0].end())
            << "game " << i << (screens[i].empty() ? " (no screen)" : " (a screen)")
            << " first differs from game 0 after frame " << first->frame << ": the car "
            << (SameCar(*first, *other) ? "the same" : "elsewhere") << ", the drones "
            << (SameDrones(*first, *other) ? "the same" : "elsewhere") << ", the objects "
            << (first->blueprints == other->blueprints ? "the same" : "others");
    }
}
