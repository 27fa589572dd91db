#include "levels/FormatRaceTime.h"

#include <gtest/gtest.h>

namespace
{

struct RaceTimeCase
{
    bool hundredths;
    double seconds;
    const char* text;
};

// The hundredths are the fraction's first two decimals after rounding it to six places:
// 0.996 shows 99, and 0.9999996 rounds to 1.000000, whose "00" does not carry into the seconds.
TEST(FormatRaceTime, MinutesSecondsAndHundredths)
{
    const RaceTimeCase cases[] = {
        {true, 65.996, "01:05.99"},   {false, 65.996, "01:05"},     {true, 0.0, "00:00.00"},
        {true, 59.5, "00:59.50"},     {true, 60.0, "01:00.00"},     {true, 3599.25, "59:59.25"},
        {true, 6000.01, "100:00.01"}, {true, 12.9999996, "00:12.00"}, {false, 119.99, "01:59"},
        {true, 7.05, "00:07.05"},
    };
    for (const RaceTimeCase& c : cases)
        EXPECT_EQ(FormatRaceTime(c.hundredths, c.seconds), c.text) << c.seconds;
}

} // namespace
