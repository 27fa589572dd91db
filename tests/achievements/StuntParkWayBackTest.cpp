#include "tests/achievements/PlayBesideAPicture.h"
#include "tests/achievements/StuntParkMenu.h"
#include "tests/e2e/HomeGame.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr int Shift = StuntGo - 282;

// The recorded way up the quarter pipe and back (stunt_1_way_back.txt), entered from the splash.
const std::string Keys =
    ToTheStuntPark() + ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/stunt_1_way_back.txt", Shift);

// A drive played from the splash beside a game on the same keys that keeps frame `pictureFrame`
// as PICTURE.png: undrawn to `frames`, its object tree dumped every 10 frames.
GameRun PictureBesideRun(const std::string& keys, int pictureFrame, const std::string& picture, int frames)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    return PlayBesideAPicture(
        HomeGame{.data = tree.root, .keys = keys, .frames = frames, .drawEvery = 100000, .dumpEvery = 10},
        pictureFrame, picture);
}

// The stunt park's way back from the quarter pipe: the car that rolls back down it goes over the
// kicker facing back, through the gap between the pendulums' gantries, lands and runs on down the
// floor past the drum (its axis at x 8.5, y 168, its shell about 12.3 round it) and the chute,
// never nearer the drum's axis than its shell and half a car (13), and is not wrecked. A second
// game on the same keys keeps the car passing the drum on its way back (stunt_way_back).
TEST(StuntParkWayBack, TheJumpOffTheKickerFacingBackLandsAndRunsOnPastTheDrum)
{
    const GameRun run = PictureBesideRun(Keys, Shift + 1337, "stunt_way_back", Shift + 1650);
    EXPECT_EQ(GameRun::Count(run.out, "[car] death"), 0u);

    const ObjectDump dump(run.out);
    std::vector<ObjectDump::Point> path;
    for (const ObjectDump::Tree& at : dump.trees)
        if (at.frame > StuntGo && at.Car())
            path.push_back(*at.Car());
    size_t up = 0;
    while (up < path.size() && path[up].z < 4)
        ++up;
    ASSERT_LT(up, path.size()) << "the car never climbed the quarter pipe";
    // Back over the kicker facing back: in the air past its lip at y 205.
    size_t jump = up;
    while (jump < path.size() && !(path[jump].y < 206 && path[jump].y > 195 && path[jump].z > 2))
        ++jump;
    ASSERT_LT(jump, path.size()) << "the car never jumped off the kicker facing back";
    const ObjectDump::Point drum{8.5, 168, 0};
    double nearest = 1e9;
    size_t on = jump;
    for (; on < path.size() && path[on].y > 120; ++on)
        nearest = std::min(nearest, path[on].FlatDistanceTo(drum));
    EXPECT_LT(on, path.size()) << "the car stopped at " << path.back().x << ", " << path.back().y;
    EXPECT_GT(nearest, 13.0);
}

// The same drive runs under the wheelie run's raised lane (its walls' outer faces at x -8.435 and
// -5.365, raised from y 51 to 168) about 3.3 s each way: the chase camera behind the car keeps at
// least 4 from it all along the drive, as it does on open ground (7 behind and 2.2 over), never
// pressed down against the lane's underside onto the car's roof. A second game keeps the car
// under the lane on its way back (stunt_way_back_under_lane).
TEST(StuntParkWayBack, UnderTheRaisedLaneTheChaseCameraKeepsItsDistance)
{
    const GameRun run = PictureBesideRun(Keys, Shift + 1550, "stunt_way_back_under_lane", Shift + 1650);
    const ObjectDump dump(run.out);
    int under = 0;
    double least = 1e9;
    for (const ObjectDump::Tree& at : dump.trees)
    {
        const ObjectDump::Object* camera = at.First("ChaseCamera");
        if (at.frame <= StuntGo || !at.Car() || !camera)
            continue;
        const ObjectDump::Point car = *at.Car();
        least = std::min(least, car.DistanceTo(camera->at));
        under += car.x > -8.435 && car.x < -5.365 && car.y > 51 && car.y < 168 ? 1 : 0;
    }
    // Sampled every 10 frames: 3.3 s each way would be 40 trees.
    EXPECT_GE(under, 30) << "the car did not run under the lane";
    EXPECT_GE(least, 4.0);
}

// A player who missed the wheelie run turns round near the start (stunt_1_quick_turn.txt): the
// car swings round on the floor back toward its near end beside the road (y 30), where the kerb
// stops it on the floor (it used to fall off and be wrecked). A second game keeps the car at the
// kerb (stunt_kerb).
TEST(StuntParkWayBack, AQuickTurnNearTheStartStopsAtTheFloorsKerb)
{
    const std::string keys =
        ToTheStuntPark() + ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/stunt_1_quick_turn.txt", Shift);
    const GameRun run = PictureBesideRun(keys, Shift + 720, "stunt_kerb", Shift + 900);
    EXPECT_EQ(GameRun::Count(run.out, "[car] death"), 0u);
    const ObjectDump dump(run.out);
    std::vector<ObjectDump::Point> path;
    for (const ObjectDump::Tree& at : dump.trees)
        if (at.frame > Shift + 620 && at.Car())
            path.push_back(*at.Car());
    ASSERT_FALSE(path.empty());
    // Turned round and back at the floor's near end right of the road, still on the floor.
    EXPECT_GT(path.back().x, 8.0);
    EXPECT_LT(path.back().y, 35.0);
    double nearest = 1e9;
    double lowest = 1e9;
    for (const ObjectDump::Point& at : path)
    {
        nearest = std::min(nearest, at.y);
        lowest = std::min(lowest, at.z);
    }
    EXPECT_GT(nearest, 30.0);
    EXPECT_GT(lowest, 0.5);
}

} // namespace
