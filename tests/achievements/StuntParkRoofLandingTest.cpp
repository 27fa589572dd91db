#include "tests/achievements/StuntParkMenu.h"
#include "tests/e2e/HomeGame.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/ShiftedDrive.h"
#include "tests/levels/GameRun.h"
#include "tests/levels/LinkedDataTree.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace
{

constexpr int Shift = StuntGo - 282;

// A car that lands on its roof beside the wheelie run, half under its raised lane
// (stunt_1_roof_landing.txt: gas from "GO!", left for 7 frames past the run's mouth, the first
// kicker's left edge): the car's own righting rolls it back onto its wheels where it lies, as on
// open ground, and with the gas still held it drives away from there, never wrecked or set back at
// the start. On its roof the car's centre stands 0.3 over the floor, on its wheels 0.73.
TEST(StuntParkRoofLanding, ACarOnItsRoofHalfUnderTheRaisedLaneIsRightedAndDrivesOn)
{
    const LinkedDataTree tree(TARVIC_SOURCE_DIR "/content", {});
    const GameRun run = Play(
        HomeGame{.data = tree.root,
                 .home = tree.root / "run" / "home",
                 .keys = ToTheStuntPark() +
                         ShiftedDrive(TARVIC_SOURCE_DIR "/tests/data/e2e/stunt_1_roof_landing.txt", Shift),
                 .frames = Shift + 790,
                 .drawEvery = 100000,
                 .dumpEvery = 10});
    EXPECT_EQ(GameRun::Count(run.out, "[car] death"), 0u);

    const ObjectDump dump(run.out);
    std::optional<ObjectDump::Point> roof;
    std::optional<ObjectDump::Point> last;
    for (const ObjectDump::Tree& at : dump.trees)
    {
        if (at.frame <= StuntGo || !at.Car())
            continue;
        last = at.Car();
        // Beside the lane's right wall (outer face at x -5.365) past the first kicker.
        if (!roof && last->z < 0.45 && last->x < -4.5 && last->x > -7.5 && last->y > 70 && last->y < 82)
            roof = last;
    }
    ASSERT_TRUE(roof.has_value()) << "the car never lay on its roof beside the wheelie run";
    ASSERT_TRUE(last.has_value());
    EXPECT_NEAR(last->z, 0.73, 0.05) << "the car is not on its wheels at the end";
    EXPECT_GT(last->FlatDistanceTo(*roof), 5.0) << "the car stayed where it lay on its roof";
}

} // namespace
