#include "tools/ghosts/RivalPace.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Vo::RivalPace;

// A recording of 100 ticks of 0.1 s, 10 s in all, none of which the rival hurries through.
const std::vector<float> Whole(100, 1.0f);

// Free everywhere and at an even rate, 5 s more make every recorded second 1.5 of the rival's.
// A slow starter (1.5) loses at 1.5 times its average rate at the start and at 0.5 times at the
// finish: with the rate per tick 1 + 0.5 (1.5 - (j + 0.5) / 100), the recording's first half
// takes 5 + 0.05 (75 - 12.5) = 8.125 s of its 15.
TEST(RivalPace, LosesItsSecondsAtItsOwnRate)
{
    const std::vector<float> free(100, 1.0f);
    const RivalPace even(free, Whole, 0.1f, 5.0f, 1.0f);
    EXPECT_TRUE(even.IsPossible());
    EXPECT_NEAR(even.Duration(), 15.0f, 1e-4f);
    EXPECT_NEAR(even.RecordedTime(7.5f), 5.0f, 1e-4f);
    EXPECT_NEAR(even.RecordedTime(15.0f), 10.0f, 1e-4f);
    EXPECT_NEAR(even.RecordedTime(20.0f), 10.0f, 1e-4f);

    const RivalPace slowStart(free, Whole, 0.1f, 5.0f, 1.5f);
    EXPECT_NEAR(slowStart.Duration(), 15.0f, 1e-4f);
    EXPECT_NEAR(slowStart.RecordedTime(8.125f), 5.0f, 1e-4f);
    const RivalPace quickStart(free, Whole, 0.1f, 5.0f, 0.5f);
    EXPECT_NEAR(quickStart.RecordedTime(15.0f - 8.125f), 5.0f, 1e-4f);
}

// Where it is not free (2 s from the fourth second) the rival keeps the recorded pace, and
// loses the 5 s over the other 8 (1.625 a recorded second); with nowhere free, no second can
// be lost, and none to lose leaves the recorded time as it is.
TEST(RivalPace, KeepsTheRecordedPaceWhereItIsNotFree)
{
    std::vector<float> freedom(100, 1.0f);
    std::fill(freedom.begin() + 40, freedom.begin() + 60, 0.0f);
    const RivalPace pace(freedom, Whole, 0.1f, 5.0f, 1.0f);
    EXPECT_NEAR(pace.RecordedTime(6.5f), 4.0f, 1e-4f);
    EXPECT_NEAR(pace.RecordedTime(7.5f), 5.0f, 1e-4f);
    EXPECT_NEAR(pace.RecordedTime(8.5f), 6.0f, 1e-4f);
    EXPECT_NEAR(pace.Duration(), 15.0f, 1e-4f);

    const std::vector<float> held(100, 0.0f);
    EXPECT_FALSE(RivalPace(held, Whole, 0.1f, 1.0f, 1.0f).IsPossible());
    const RivalPace same(held, Whole, 0.1f, 0.0f, 1.0f);
    EXPECT_TRUE(same.IsPossible());
    EXPECT_NEAR(same.RecordedTime(3.3f), 3.3f, 1e-4f);
}

// Hurrying through 2 s of the recording in a tenth of the time (from the fourth second, not
// free there) gains 1.8 s, lost on the free road with the 5 s: a rate of 1 + 6.8 / 8 = 1.85
// there, so the 2 s take 0.2 s from 7.4 s on and the run still lasts 15 s.
TEST(RivalPace, HurriesThroughWhereItIsToldTo)
{
    std::vector<float> freedom(100, 1.0f);
    std::vector<float> least(100, 1.0f);
    std::fill(freedom.begin() + 40, freedom.begin() + 60, 0.0f);
    std::fill(least.begin() + 40, least.begin() + 60, 0.1f);
    const RivalPace pace(freedom, least, 0.1f, 5.0f, 1.0f);
    EXPECT_NEAR(pace.RecordedTime(7.4f), 4.0f, 1e-4f);
    EXPECT_NEAR(pace.RecordedTime(7.5f), 5.0f, 1e-4f);
    EXPECT_NEAR(pace.RecordedTime(7.6f), 6.0f, 1e-4f);
    EXPECT_NEAR(pace.Duration(), 15.0f, 1e-4f);
}

} // namespace
