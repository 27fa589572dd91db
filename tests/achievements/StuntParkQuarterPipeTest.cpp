#include "tests/achievements/PaintInTheMiddle.h"
#include "tests/achievements/StuntDriveRuns.h"
#include "tests/achievements/StuntParkMenu.h"
#include "tests/e2e/FewAtATime.h"
#include "tests/e2e/HomeGame.h"
#include "tests/e2e/LastFrame.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace
{

// The stunt park's quarter pipe (its foot at y 250, its back 16 further on) held on the gas to
// the end: the drive down the wheelie run kept on the gas (stunt_1_quarter_pipe), the way up of
// the way back kept on it (stunt_1_way_up) and the first with a boost on the straight before the
// pipe (stunt_1_quarter_pipe_boost). Each car goes up the pipe to more than 13.4 high, never
// passes its back, falls back into the park and lives to the drive's end, standing on the floor
// in front of the pipe. The chase camera keeps at least 4 from the car all along, as on open
// ground, going up and over as well. A fourth game keeps the first car at
// the top of its flight (stunt_quarter_pipe_top). Three more keep each car halfway down its fall,
// about 14 high (DRIVE_falling), where the camera, against the pipe's face or over the floor,
// sees the car whole in the middle of the screen: its red paint (red at least three times its
// green and its blue), a patch of 1% to a quarter of the picture in its middle third, the kerbs'
// red lying at the floor's edges outside it.
TEST(StuntParkQuarterPipe, ACarHeldOnTheGasFallsBackIntoTheParkAndDrivesOn)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const std::vector<std::string> drives = {"stunt_1_quarter_pipe", "stunt_1_way_up",
                                             "stunt_1_quarter_pipe_boost"};
    // The frame of each drive on which its car, falling back, passes about 14 high.
    const std::vector<int> falling = {1242, 1027, 1232};
    std::vector<std::function<GameRun()>> runs = StuntDriveRuns(tree, drives);
    runs.push_back(
        [&tree]
        {
            return Play(HomeGame{.data = tree.root,
                                 .home = tree.root / "top-picture" / "home",
                                 .keys = ToTheStuntPark() + StuntDrive("stunt_1_quarter_pipe"),
                                 .frames = StuntDriveShift + 1187,
                                 .picture = "stunt_quarter_pipe_top",
                                 .screen = "1280x720"});
        });
    for (size_t i = 0; i < drives.size(); ++i)
        runs.push_back(
            [&tree, name = drives[i], frame = falling[i]]
            {
                return Play(HomeGame{.data = tree.root,
                                     .home = tree.root / (name + "-falling") / "home",
                                     .keys = ToTheStuntPark() + StuntDrive(name),
                                     .frames = StuntDriveShift + frame,
                                     .picture = name + "_falling",
                                     .screen = "1280x720"});
            });
    const std::vector<GameRun> games = FewAtATime(runs);
    for (size_t i = 0; i < drives.size(); ++i)
    {
        SCOPED_TRACE(drives[i]);
        const GameRun& run = games[i];
        EXPECT_EQ(GameRun::Count(run.out, "[car] death"), 0u);
        const ObjectDump dump(run.out);
        double highest = -1e9;
        double furthest = -1e9;
        double least = 1e9;
        std::optional<ObjectDump::Point> last;
        for (const ObjectDump::Tree& at : dump.trees)
        {
            if (at.frame <= StuntGo || !at.Car())
                continue;
            const ObjectDump::Point car = *at.Car();
            highest = std::max(highest, car.z);
            furthest = std::max(furthest, car.y);
            if (const ObjectDump::Object* camera = at.First("ChaseCamera"))
                least = std::min(least, car.DistanceTo(camera->at));
            last = car;
        }
        ASSERT_TRUE(last.has_value());
        EXPECT_GT(highest, 13.4);
        EXPECT_LT(furthest, 266.0);
        // On the floor (a car's centre stands 0.73 over it) in front of the pipe's foot.
        EXPECT_LT(last->y, 250.0);
        EXPECT_LT(last->z, 1.5);
        EXPECT_GE(least, 4.0);

        const double paint = PaintInTheMiddle(drives[i] + "_falling");
        EXPECT_GE(paint, 0.01);
        EXPECT_LE(paint, 0.25);
    }
}

// Behind the pipe's face: over the floor's width, below the lip's top (25.2 high) and outside
// the circle of 16 about (y 250, z 16) the face follows, with the pipe's thickness of 1 to spare.
bool BehindTheFace(const ObjectDump::Point& p)
{
    return std::fabs(p.x) < 40.0 && p.y > 250.0 && p.z < 25.2 &&
           std::hypot(p.y - 250.0, p.z - 16.0) > 17.0;
}

// Flips at the top of the quarter pipe that throw the car over its lip: a backflip on the wheelie
// run's drive kept on the gas (stunt_1_quarter_pipe_backflip), one on the way up
// (stunt_1_way_up_backflip) and a frontflip on the boosted drive
// (stunt_1_quarter_pipe_boost_frontflip). Each car passes the lip's back (y 263.9) and comes down
// on the deck behind the top: behind the pipe (y beyond 266) it never drops below the deck's top
// (25.85; a car's centre stands 0.73 over it). It lives to the drive's end, and the chase camera
// never goes behind the pipe's face.
TEST(StuntParkQuarterPipe, AFlipOverTheLipComesDownOnTheDeckBehindTheTop)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const std::vector<std::string> drives = {"stunt_1_quarter_pipe_backflip", "stunt_1_way_up_backflip",
                                             "stunt_1_quarter_pipe_boost_frontflip"};
    std::vector<std::function<GameRun()>> runs = StuntDriveRuns(tree, drives);
    const std::vector<GameRun> games = FewAtATime(runs);
    for (size_t i = 0; i < drives.size(); ++i)
    {
        SCOPED_TRACE(drives[i]);
        EXPECT_EQ(GameRun::Count(games[i].out, "[car] death"), 0u);
        const ObjectDump dump(games[i].out);
        double furthest = -1e9;
        double lowestBehind = 1e9;
        int cameraBehind = 0;
        for (const ObjectDump::Tree& at : dump.trees)
        {
            if (at.frame <= StuntGo || !at.Car())
                continue;
            const ObjectDump::Point car = *at.Car();
            furthest = std::max(furthest, car.y);
            if (car.y > 266.0)
                lowestBehind = std::min(lowestBehind, car.z);
            if (const ObjectDump::Object* camera = at.First("ChaseCamera"); camera && BehindTheFace(camera->at))
                ++cameraBehind;
        }
        EXPECT_GT(furthest, 266.0);
        EXPECT_GT(lowestBehind, 25.85);
        EXPECT_EQ(cameraBehind, 0);
    }
}

// The chase camera inside the quarter pipe below its lip's edge (y 263.1, 25.18 high; the pipe's
// face follows the circle of 16 about y 250, 16 high) while the car is beyond that edge: it looks
// up at the car through the lip.
bool UnderTheLip(const ObjectDump::Point& camera, const ObjectDump::Point& car)
{
    return car.y > 263.1 && car.z > 25.5 && camera.y > 250.0 && camera.z < 25.18 &&
           std::hypot(camera.y - 250.0, camera.z - 16.0) < 16.0;
}

// Backflips that bring the car down at the deck's front edge by the lip: the
// wheelie run's drive with Q held from 22 frames before the top (stunt_1_deck_front_edge) and the
// way up with Q held from 48 before it (stunt_1_way_up_deck_front_edge), the gas held on. The
// deck meets the lip with nothing a wheel drops into, so each car lands on the deck and is never
// still 2 s with the gas held at its front edge (y 262 to 268.5, more than 24 high), nor stands
// there at the drive's end; it lives; and the chase camera is under the lip, looking up at the car
// through its edge, in at most two of the samples 10 frames apart (a third of a second, as the
// car tumbles over the edge), although the second car stands on its tail at the edge for more than
// a second. A third game keeps the first car on the deck just after it lands, driving away from
// the camera (build/test-artifacts/stunt_deck_front_edge.png), and a fourth the second car
// standing on its tail at the edge (stunt_deck_front_edge_on_its_tail.png), each seen whole in
// the middle of the picture.
TEST(StuntParkQuarterPipe, ACarLandingAtTheDecksFrontEdgeIsNotHeldThereAndTheCameraStaysOutOfTheLip)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const std::vector<std::string> drives = {"stunt_1_deck_front_edge", "stunt_1_way_up_deck_front_edge"};
    std::vector<std::function<GameRun()>> runs = StuntDriveRuns(tree, drives);
    const std::vector<std::string> pictures = {"stunt_deck_front_edge", "stunt_deck_front_edge_on_its_tail"};
    // The frame of each picture: the first car just after it lands, the second on its tail.
    const std::vector<int> shown = {1270, 1060};
    for (size_t i = 0; i < drives.size(); ++i)
        runs.push_back(
            [&tree, name = drives[i], picture = pictures[i], frame = shown[i]]
            {
                return Play(HomeGame{.data = tree.root,
                                     .home = tree.root / (name + "-picture") / "home",
                                     .keys = ToTheStuntPark() + StuntDrive(name),
                                     .frames = StuntDriveShift + frame,
                                     .picture = picture,
                                     .screen = "1280x720"});
            });
    const std::vector<GameRun> games = FewAtATime(runs);
    auto atTheFrontEdge = [](const ObjectDump::Point& car)
    { return car.y > 262.0 && car.y < 268.5 && car.z > 24.0; };
    for (size_t i = 0; i < drives.size(); ++i)
    {
        SCOPED_TRACE(drives[i]);
        EXPECT_EQ(GameRun::Count(games[i].out, "[car] death"), 0u);
        const ObjectDump dump(games[i].out);
        bool onDeck = false;
        int cameraUnder = 0;
        std::optional<ObjectDump::Point> last;
        for (const ObjectDump::Tree& at : dump.trees)
        {
            if (at.frame <= StuntGo || !at.Car())
                continue;
            last = *at.Car();
            onDeck = onDeck || (last->y > 264.0 && std::fabs(last->z - 26.58) < 0.3);
            if (const ObjectDump::Object* camera = at.First("ChaseCamera");
                camera && UnderTheLip(camera->at, *last))
                cameraUnder += 10;
        }
        EXPECT_TRUE(onDeck);
        ASSERT_TRUE(last.has_value());
        EXPECT_FALSE(atTheFrontEdge(*last)) << last->y << " " << last->z;
        for (const ObjectDump::Line& still : dump.Lines("[car] still for 2 s with the gas held"))
        {
            const ObjectDump::Tree* before = dump.Before(still.start);
            ASSERT_TRUE(before && before->Car());
            EXPECT_FALSE(atTheFrontEdge(*before->Car())) << "still on frame " << before->frame;
        }
        EXPECT_LE(cameraUnder, 20);
    }
    for (const std::string& picture : pictures)
    {
        SCOPED_TRACE(picture);
        const double paint = PaintInTheMiddle(picture);
        EXPECT_GE(paint, 0.01);
        EXPECT_LE(paint, 0.25);
    }
}

// A car on the deck drives back into the park (stunt_1_deck_drive_back): thrown over the lip by
// a backflip, it lands on the deck, turns round on it, drives off its front edge, comes down the
// pipe and ends the drive on the floor in front of the pipe's foot, alive. A second game keeps
// the car on the deck as it turns (build/test-artifacts/stunt_quarter_pipe_deck.png), seen whole
// in the middle of the picture: its red paint a patch of 1% to a quarter of it in its middle
// third.
TEST(StuntParkQuarterPipe, ACarOnTheDeckDrivesBackOffItsEdgeIntoThePark)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const std::string keys = StuntDrive("stunt_1_deck_drive_back");
    const std::vector<std::function<GameRun()>> runs = {
        [&tree, &keys]
        {
            return Play(HomeGame{.data = tree.root,
                                 .home = tree.root / "drive" / "home",
                                 .keys = ToTheStuntPark() + keys,
                                 .frames = LastFrame(keys),
                                 .drawEvery = 100000,
                                 .dumpEvery = 10});
        },
        [&tree, &keys]
        {
            return Play(HomeGame{.data = tree.root,
                                 .home = tree.root / "picture" / "home",
                                 .keys = ToTheStuntPark() + keys,
                                 .frames = StuntDriveShift + 1600,
                                 .picture = "stunt_quarter_pipe_deck",
                                 .screen = "1280x720"});
        }};
    const std::vector<GameRun> games = FewAtATime(runs);
    EXPECT_EQ(GameRun::Count(games[0].out, "[car] death"), 0u);
    const ObjectDump dump(games[0].out);
    bool onDeck = false;
    std::optional<ObjectDump::Point> last;
    for (const ObjectDump::Tree& at : dump.trees)
        if (at.frame > StuntGo && at.Car())
        {
            last = *at.Car();
            onDeck = onDeck || (last->y > 266.0 && std::fabs(last->z - 26.58) < 0.1);
        }
    EXPECT_TRUE(onDeck);
    ASSERT_TRUE(last.has_value());
    EXPECT_LT(last->y, 250.0);
    EXPECT_LT(last->z, 1.5);

    const double paint = PaintInTheMiddle("stunt_quarter_pipe_deck");
    EXPECT_GE(paint, 0.01);
    EXPECT_LE(paint, 0.25);
}

} // namespace
