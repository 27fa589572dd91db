#include "tests/achievements/PaintInTheMiddle.h"
#include "tests/achievements/StuntDriveRuns.h"
#include "tests/achievements/StuntParkMenu.h"
#include "tests/e2e/FewAtATime.h"
#include "tests/e2e/HomeGame.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The car's places after "GO!".
std::vector<ObjectDump::Point> CarPlaces(const GameRun& run)
{
    std::vector<ObjectDump::Point> places;
    for (const ObjectDump::Tree& at : ObjectDump(run.out).trees)
        if (at.frame > StuntGo && at.Car())
            places.push_back(*at.Car());
    return places;
}

// Jumps by the wheelie run's spinning post (gas from "GO!", a short left, a jump as the car
// reaches the post): one comes down on the post's top (stunt_1_post_jump), which used to turn the
// car round toward the tunnel and off the start road; one on the run's right wall top beside it
// (stunt_1_post_jump_wall_top), where the car used to rest on its belly, wheels in the air. Each
// slides off into the run: it never stands still 2 s with the gas held, lives, and rides the
// run's lane (its axis at x -6.9, on the deck or the spine at least 1 over the floor beyond y 40).
// The drive that steers right on the start road (stunt_1_road_edge) stops against the road's
// right kerb (x 7.5 to 8) and stays on the road. A fourth game keeps the first car coming down
// over the post (build/test-artifacts/stunt_post_jump.png), seen whole in the middle.
TEST(StuntParkEdges, JumpsAtThePostGoOnIntoTheRunAndTheStartRoadKeepsTheCar)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const std::vector<std::string> jumps = {"stunt_1_post_jump", "stunt_1_post_jump_wall_top"};
    std::vector<std::string> drives = jumps;
    drives.push_back("stunt_1_road_edge");
    std::vector<GameRun> games = FewAtATime(StuntDriveRuns(tree, drives));
    const std::string picture = "stunt_post_jump";
    Play(HomeGame{.data = tree.root,
                  .home = tree.root / "picture" / "home",
                  .keys = ToTheStuntPark() + StuntDrive("stunt_1_post_jump"),
                  .frames = StuntDriveShift + 404,
                  .picture = picture,
                  .screen = "1280x720"});
    for (size_t i = 0; i < drives.size(); ++i)
    {
        SCOPED_TRACE(drives[i]);
        EXPECT_EQ(GameRun::Count(games[i].out, "[car] death"), 0u);
        const std::vector<ObjectDump::Point> places = CarPlaces(games[i]);
        ASSERT_FALSE(places.empty());
        if (i < jumps.size())
        {
            EXPECT_EQ(GameRun::Count(games[i].out, "[car] still for 2 s with the gas held"), 0u);
            EXPECT_TRUE(std::any_of(places.begin(), places.end(), [](const ObjectDump::Point& p)
                                    { return p.y > 40.0 && std::fabs(p.x + 6.9) < 1.0 && p.z > 1.0; }));
            continue;
        }
        double rightmost = -1e9;
        for (const ObjectDump::Point& p : places)
            rightmost = std::max(rightmost, p.x);
        EXPECT_LT(rightmost, 7.5);
        EXPECT_NEAR(places.back().z, 0.73, 0.1);
    }
    const double paint = PaintInTheMiddle(picture);
    EXPECT_GE(paint, 0.01);
    EXPECT_LE(paint, 0.25);
}

// Boosted drives: one that runs up the left side wall from the floor (stunt_1_boost_left_wall,
// about y 120), where the wall's lip (about 14 high) turns it back down onto the floor, and one
// that goes up the quarter pipe about 40 high and comes back over the floor
// (stunt_1_boost_pipe_corner). Neither car's centre ever passes the panels' outer faces (41.5
// either side of the middle) or drops below the floor; both live. A third game keeps the first
// car riding up the wall below its lip (build/test-artifacts/stunt_wall_lip.png), seen whole in
// the middle.
TEST(StuntParkEdges, BoostedCarsStayInsideTheSideWalls)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const std::vector<std::string> drives = {"stunt_1_boost_left_wall", "stunt_1_boost_pipe_corner"};
    const std::vector<GameRun> games = FewAtATime(StuntDriveRuns(tree, drives));
    const std::string picture = "stunt_wall_lip";
    Play(HomeGame{.data = tree.root,
                  .home = tree.root / "picture" / "home",
                  .keys = ToTheStuntPark() + StuntDrive("stunt_1_boost_left_wall"),
                  .frames = StuntDriveShift + 1400,
                  .picture = picture,
                  .screen = "1280x720"});
    for (size_t i = 0; i < drives.size(); ++i)
    {
        SCOPED_TRACE(drives[i]);
        EXPECT_EQ(GameRun::Count(games[i].out, "[car] death"), 0u);
        const std::vector<ObjectDump::Point> places = CarPlaces(games[i]);
        ASSERT_FALSE(places.empty());
        double widest = 0.0;
        double lowest = 1e9;
        for (const ObjectDump::Point& p : places)
        {
            widest = std::max(widest, std::fabs(p.x));
            lowest = std::min(lowest, p.z);
        }
        EXPECT_LT(widest, 41.5);
        EXPECT_GT(lowest, 0.0);
    }
    const double paint = PaintInTheMiddle(picture);
    EXPECT_GE(paint, 0.01);
    EXPECT_LE(paint, 0.25);
}

} // namespace
