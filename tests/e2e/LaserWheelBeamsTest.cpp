#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The first race's recorded drive (tests/data/e2e/campaign_1.txt) brings the car to y 180 on
// this frame, 20 short of the laser wheel hanging 7 over the road at (0, 200).
constexpr int AtTheWheel = 714;

// Dockside Sprint started in its class and driven to y 180. The wheel's blueprint scales it to
// 0.4; its beams are drawn all the way from their emitters to the dots where their rays meet the
// road. In the middle of the kept picture (build/test-artifacts/laser_wheel_from_the_car.png,
// 1280x720), from the wheel down to the dots (the lowest beam red), no band of rows is without
// beam red but for the dashes of the thin beams; a beam that stopped in mid-air left 90 rows.
TEST(LaserWheelBeams, TheBeamsReachTheirDotsOnTheRoad)
{
    const OneLevelTree tree("laser-wheel", "CampaignLevel", "campaign",
                            OneLevelTree::SetWithOnly(
                                ReadFile(TARVIC_SOURCE_DIR "/content/LevelSets/campaign.xml"), "campaign_1"));
    const OneLevelTree::Output run =
        tree.Play({"laser_wheel_from_the_car", ReadFile(TARVIC_TEST_DATA "/e2e/campaign_1.txt"), AtTheWheel,
                   AtTheWheel, "laser_wheel_from_the_car", "1280x720"});
    const ObjectDump dump(run.out);
    const ObjectDump::Tree* last = dump.At(AtTheWheel);
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(last->Car().has_value());
    EXPECT_NEAR(last->Car()->y, 180.0, 2.0);
    EXPECT_NEAR(last->Car()->x, 0.0, 1.0);
    EXPECT_EQ(last->All("SingleLaser").size(), 16u);

    // Rows of the picture's middle (0.36 to 0.64 of its width, 0.25 to 0.55 of its height)
    // holding the beams' red.
    std::vector<int> red;
    int height = 0;
    const int counted = KeptPicture::Count("laser_wheel_from_the_car",
                                           [&](int x, int y, int w, int h, const unsigned char* p)
                                           {
                                               height = h;
                                               const bool beam = x * 100 >= w * 36 && x * 100 < w * 64 &&
                                                                 y * 100 >= h * 25 && y * 100 < h * 55 &&
                                                                 p[0] > 120 && p[0] > p[1] + 50 &&
                                                                 p[0] > p[2] + 50;
                                               if (beam && (red.empty() || red.back() != y))
                                                   red.push_back(y);
                                               return beam;
                                           });
    ASSERT_GT(counted, 300);
    int longestGap = 0;
    for (size_t i = 1; i < red.size(); ++i)
        longestGap = std::max(longestGap, red[i] - red[i - 1] - 1);
    EXPECT_LT(longestGap, 10) << "rows from " << red.front() << " to " << red.back();
    // The dots lie on the road, well below the wheel's hub at 0.25 of the height.
    EXPECT_GT(red.back(), height * 45 / 100);
}

} // namespace
