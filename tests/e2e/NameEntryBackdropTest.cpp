#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/GameRun.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{

// The car's box reaches 0.9 to either side of its reference point, 1.8 ahead and behind and
// 0.7 above (content-src/models/car_body.txt): no point of it lies further off than
// |(0.9, 1.8, 0.7)| = 2.131, so a camera further than that from the car is outside it.
constexpr double CarBoxReach = 2.131;
// The failed-run camera's leash is 9, its height 2.5 (content/Objects/failcam.xml); following,
// it closes 30% of the gap beyond the leash a frame.
constexpr double FarthestFraming = 13.0;

// The first race driven to its finish (tests/data/e2e/campaign_1.txt, 51 s) asks for the
// player's initials; behind "Enter Name...", once the level has saved the run, the failed-run
// camera replays it from the start. From the tree in which the replay's car first stands
// named "ReplayCar" on, every tree finds the camera outside the car's box and close enough to
// frame it. The name-entry page is kept as
// build/test-artifacts/name_entry_after_finish.png: the see-through car ahead of the camera
// on the road, not filling the screen.
TEST(NameEntryBackdrop, TheFailedRunCameraFramesTheReplayCarFromOutside)
{
    const OneLevelTree tree("name-entry-backdrop", "CampaignLevel", "campaign",
                            OneLevelTree::SetWithOnly(
                                ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"), "campaign_1"));
    const OneLevelTree::Output run =
        tree.Play({"name_entry_after_finish", ReadFile(TARVIC_TEST_DATA "/e2e/campaign_1.txt"), 3480, 5,
                   "name_entry_after_finish", "1280x720"});
    EXPECT_TRUE(GameRun::InOrder(run.out, {"[level] race time", "[announcer] 0x43288D72"}));

    const ObjectDump dump(run.out);
    int shown = 0;
    for (const ObjectDump::Tree& frame : dump.trees)
    {
        const ObjectDump::Object* camera = frame.First("FailedRunCamera");
        const ObjectDump::Object* car = nullptr;
        for (const ObjectDump::Object& object : frame.objects)
            if (object.name == "ReplayCar")
                car = &object;
        if (!camera || !car)
            continue;
        ++shown;
        const double distance = camera->at.DistanceTo(car->at);
        EXPECT_GT(distance, CarBoxReach) << "frame " << frame.frame;
        EXPECT_LT(distance, FarthestFraming) << "frame " << frame.frame;
    }
    // The show starts more than half a second before the picture.
    EXPECT_GT(shown, 6);
}

} // namespace
