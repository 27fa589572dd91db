#include "tests/achievements/StuntParkMenu.h"
#include "tests/e2e/FewAtATime.h"
#include "tests/e2e/HomeGame.h"
#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/LastFrame.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/ShiftedDrive.h"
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

constexpr int Shift = StuntGo - 282;

std::string Drive(const std::string& name)
{
    return ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/" + name + ".txt", Shift);
}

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
    std::vector<std::function<GameRun()>> runs;
    for (const std::string& name : drives)
        runs.push_back(
            [&tree, name]
            {
                const std::string keys = Drive(name);
                return Play(HomeGame{.data = tree.root,
                                     .home = tree.root / name / "home",
                                     .keys = ToTheStuntPark() + keys,
                                     .frames = LastFrame(keys),
                                     .drawEvery = 100000,
                                     .dumpEvery = 10});
            });
    runs.push_back(
        [&tree]
        {
            return Play(HomeGame{.data = tree.root,
                                 .home = tree.root / "top-picture" / "home",
                                 .keys = ToTheStuntPark() + Drive("stunt_1_quarter_pipe"),
                                 .frames = Shift + 1187,
                                 .picture = "stunt_quarter_pipe_top",
                                 .screen = "1280x720"});
        });
    for (size_t i = 0; i < drives.size(); ++i)
        runs.push_back(
            [&tree, name = drives[i], frame = falling[i]]
            {
                return Play(HomeGame{.data = tree.root,
                                     .home = tree.root / (name + "-falling") / "home",
                                     .keys = ToTheStuntPark() + Drive(name),
                                     .frames = Shift + frame,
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

        const KeptPicture::Pixels picture = KeptPicture::Read(drives[i] + "_falling");
        ASSERT_FALSE(picture.rgb.empty());
        const int paint = KeptPicture::Count(drives[i] + "_falling",
                                             [](int x, int, int width, int, const unsigned char* p) {
                                                 return x >= width / 3 && x < 2 * width / 3 && p[0] >= 8 &&
                                                        p[0] >= 3 * p[1] && p[0] >= 3 * p[2];
                                             });
        const int area = picture.width * picture.height;
        EXPECT_GE(paint, area / 100);
        EXPECT_LE(paint, area / 4);
    }
}

} // namespace
