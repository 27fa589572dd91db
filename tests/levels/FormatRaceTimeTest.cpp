#include "levels/FormatRaceTime.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

struct RaceTimeCase
{
    bool hundredths;
    double seconds;
    const char* text;
};

// The hundredths are cut, not rounded (0.996 shows 99), after the time is rounded to whole
// milliseconds: a float's 46.80 (46.7999992) shows as it was stored, and 12.9999996 is 13 s,
// never "00:12.00". A time that is no time (negative, not finite) shows as zero, and the
// clock stops at a day.
TEST(FormatRaceTime, MinutesSecondsAndHundredths)
{
    const RaceTimeCase cases[] = {
        {true, 65.996, "01:05.99"},   {false, 65.996, "01:05"},       {true, 0.0, "00:00.00"},
        {true, 59.5, "00:59.50"},     {true, 60.0, "01:00.00"},       {true, 3599.25, "59:59.25"},
        {true, 6000.01, "100:00.01"}, {true, 12.9999996, "00:13.00"}, {false, 119.99, "01:59"},
        {true, 7.05, "00:07.05"},     {true, 46.8f, "00:46.80"},      {true, 0.29f, "00:00.29"},
        {false, 59.9996, "01:00"},    {true, -3.0, "00:00.00"},       {true, NAN, "00:00.00"},
        {true, INFINITY, "00:00.00"}, {true, 1e9, "1440:00.00"},
    };
    for (const RaceTimeCase& c : cases)
        EXPECT_EQ(FormatRaceTime(c.hundredths, c.seconds), c.text) << c.seconds;
}

} // namespace
