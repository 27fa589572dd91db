#include "hexmoor/data/XmlNumberText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

// A real reads as the double nearest to its decimal value, as strtod gives it in the "C"
// locale, whether it is short enough for an exact division or not: the expected values are
// the compiler's own readings of the same decimals.
TEST(XmlNumberText, RealsReadAsTheNearestDouble)
{
    const struct
    {
        const char* text;
        double value;
        size_t length;
    } cases[] = {
        {"0.000000", 0.0, 8},
        {"2.250000", 2.25, 8},
        {"-1234.500000", -1234.5, 12},
        {"0.1", 0.1, 3},
        {"0.3", 0.3, 3},
        {"123456.789012", 123456.789012, 13},
        {"  +7.5", 7.5, 6},
        {"12.", 12.0, 3},
        {".5", 0.5, 2},
        {"1.5abc", 1.5, 3},
        // 2^53 is the largest whole number every neighbour of which is a double; 2^53 + 1
        // lies halfway and rounds to the even neighbour.
        {"9007199254740992", 9007199254740992.0, 16},
        {"9007199254740993", 9007199254740992.0, 16},
        {"1234567890123456789", 1234567890123456789.0, 19},
        {"0.12345678901234567890123", 0.12345678901234567890123, 25},
        {"00000000000000000001.5", 1.5, 22},
        {"0.0000000000000000000001", 1e-22, 24},
        {"1e3", 1000.0, 3},
        {"2.5E-3x", 2.5e-3, 6},
        {"4.9e-324", 4.9e-324, 8},
        {"1e400", std::numeric_limits<double>::infinity(), 5},
    };
    for (const auto& c : cases)
    {
        double value = -99.0;
        size_t length = 0;
        EXPECT_TRUE(Hx::ReadXmlReal(c.text, value, &length)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }

    // Zero keeps its sign, as strtod's does.
    double zero = 1.0;
    EXPECT_TRUE(Hx::ReadXmlReal("-0.000000", zero));
    EXPECT_EQ(zero, 0.0);
    EXPECT_TRUE(std::signbit(zero));

    for (const char* text : {"", ".", "-", "+.e5", "abc", "e5"})
    {
        double value = -99.0;
        EXPECT_FALSE(Hx::ReadXmlReal(text, value)) << text;
        EXPECT_EQ(value, -99.0) << text;
    }
}

} // namespace
