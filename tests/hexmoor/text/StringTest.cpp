/*
 * Checks the shared string class and the text helpers around it: printf-style formatting,
 * thousands separators and splitting. Formatting works in two steps, first capturing the arguments
 * by the conversion letters of the format, then printing them into a static buffer. The String
 * constructor reports text that does not fit, or a format it refuses, by throwing a C string. Most
 * tests are tables of inputs and expected results, so a new case is usually one more row.
 */
#include "hexmoor/text/String.h"
#include "hexmoor/text/FormatArgs.h"
#include "hexmoor/text/FormatThousands.h"
#include "hexmoor/text/SplitString.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{

// A null string and an empty one compare equal in both directions, and null sorts before any
// non-empty text; only IsNull is used here to ask for the null state itself.
TEST(String, NullStringComparesAsEmpty)
{
    Hx::String null;
    Hx::String fromNull(static_cast<const char*>(nullptr));
    Hx::String copy(null);
    EXPECT_TRUE(null.IsNull());
    EXPECT_TRUE(null == "");
    EXPECT_TRUE(null == fromNull);
    EXPECT_TRUE(copy == null);
    EXPECT_TRUE(null < Hx::String("a"));
    EXPECT_FALSE(Hx::String("a") < null);
    EXPECT_FALSE(null == Hx::String("a"));
    EXPECT_TRUE(Hx::String("") == static_cast<const char*>(nullptr));
}

// Copying shares one counted block, so Text() returns the same pointer. Assigning equal text keeps
// the target's own block and leaves a's count at 2; assigning different text adopts a's block and
// raises it to 3.
TEST(String, CopiesShareAndEqualAssignmentKeepsBlock)
{
    Hx::String a("car");
    Hx::String b(a);
    EXPECT_EQ(a.Text(), b.Text());
    EXPECT_EQ(a.ShareCount(), 2);

    Hx::String c("car"); // same text, own block
    const char* before = c.Text();
    c = a;
    EXPECT_EQ(c.Text(), before);
    EXPECT_EQ(c.ShareCount(), 1);
    EXPECT_EQ(a.ShareCount(), 2);

    Hx::String d("other");
    d = a;
    EXPECT_EQ(d.Text(), a.Text());
    EXPECT_EQ(a.ShareCount(), 3);
}

// Whole values print without a fraction, others with six decimals: 3.0 gives "3" and 2.5 gives
// "2.500000".
TEST(String, SetFloat)
{
    const struct
    {
        float value;
        const char* text;
    } cases[] = {{3.0f, "3"}, {2.5f, "2.500000"}, {-1.0f, "-1"}, {0.75f, "0.750000"}, {0.0f, "0"}};
    for (const auto& c : cases)
    {
        Hx::String s;
        s.SetFloat(c.value);
        EXPECT_STREQ(s.Text(), c.text);
    }
    // Values far outside int range print in full instead of overflowing a buffer.
    Hx::String huge;
    huge.SetFloat(3.0e38f);
    // 3.0e38 has 39 digits before the decimal point.
    EXPECT_GT(std::strlen(huge.Text()), 38u);
}

TEST(String, FormatConstructorAndOverflow)
{
    Hx::String s("%s has %d points (%0.1f%%)", "Vizaviroziv", 42, 99.5);
    EXPECT_STREQ(s.Text(), "Vizaviroziv has 42 points (99.5%)");

    // The longest text that fits is 1023 characters; one more must throw rather than be cut short.
    std::string long1023(1023, 'x');
    EXPECT_NO_THROW(Hx::String("%s", long1023.c_str()));
    std::string long1024(1024, 'x');
    try
    {
        Hx::String overflow("%s", long1024.c_str());
        FAIL() << "no overflow exception";
    }
    catch (const char* text)
    {
        EXPECT_STREQ(text, Hx::String::OverflowText);
    }
}

// A '*' width or precision takes an argument that the captured record has no slot for: the
// format is refused as an overflow is, never printed with a value that was not passed.
TEST(String, StarWidthOrPrecisionIsRefused)
{
    // Takes a callable so that the string is built inside the try block, and turns the outcome
    // into text that can be compared.
    const auto refusal = [](auto make)
    {
        try
        {
            make();
        }
        catch (const char* text)
        {
            return std::string(text);
        }
        return std::string("no exception");
    };
    EXPECT_EQ(refusal([] { Hx::String("[%*d]", 5); }), Hx::String::OverflowText);
    EXPECT_EQ(refusal([] { Hx::String("%.*s!", "abc"); }), Hx::String::OverflowText);
    EXPECT_EQ(refusal([] { Hx::String("%d and %-*.2f", 1, 2.5); }), Hx::String::OverflowText);

    Hx::FormatArgs args;
    args.Capture("[%*d]", 5);
    // Used directly, a refused format returns -1 and leaves the buffer empty instead of throwing.
    EXPECT_EQ(args.Format(), -1);
    EXPECT_STREQ(Hx::FormatArgs::Buffer(), "");
}

TEST(FormatArgs, ConversionLetters)
{
    const struct
    {
        const char* format;
        // One letter per argument: d for signed integers, u for unsigned and hex, f for floating
        // point. Length modifiers, widths and "%%" add nothing, and a conversion ends at its
        // letter, so "%sdata" gives only "s".
        const char* letters;
    } cases[] = {
        {"%d>%s(%d) : warning in function %s : %s\n", "dsdss"},
        {"%sdata", "s"},
        {"%s's car", "s"},
        {"%u %x %g %5.2f %-3i", "uuffd"},
        {"100%% sure %c", "c"},
        {"%ld and %lld", "dd"},
        {"% d", ""}, // a blank ends a conversion
        {"%p", "p"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hx::GetFormatTypes(c.format), c.letters) << c.format;
}

TEST(FormatArgs, CapturedValuesPrintInTheirOwnTypes)
{
    Hx::FormatArgs args;
    // The last value exceeds 32 bits, so it prints correctly only if its full width is captured.
    args.Capture("%s's %u/%x %g %c %lld", "Kel", 7u, 255, 0.5, 'z', 5000000000LL);
    EXPECT_EQ(args.GetArgument(0).kind, Hx::FormatArgs::TextKind);
    EXPECT_EQ(args.GetArgument(1).kind, Hx::FormatArgs::UnsignedKind);
    EXPECT_EQ(args.GetArgument(3).kind, Hx::FormatArgs::DoubleKind);
    args.Format();
    EXPECT_STREQ(Hx::FormatArgs::Buffer(), "Kel's 7/ff 0.5 z 5000000000");
}

// The minus sign must not count as a digit when grouping, and INT_MIN has no positive counterpart
// in int, so it cannot simply be negated first.
TEST(FormatThousands, AnyInt)
{
    const struct
    {
        int value;
        const char* text;
    } cases[] = {{0, "0"},
                 {42, "42"},
                 {999, "999"},
                 {1000, "1,000"},
                 {1000000, "1,000,000"},
                 {123456789, "123,456,789"},
                 {1000000000, "1,000,000,000"},
                 {INT_MAX, "2,147,483,647"},
                 {-5, "-5"},
                 {-1000, "-1,000"},
                 {INT_MIN, "-2,147,483,648"}};
    for (const auto& c : cases)
        EXPECT_EQ(Hx::FormatThousands(c.value), c.text);
}

// Each character of the delimiter string separates on its own, and empty pieces are dropped:
// "a,,b,c" gives three. Without delimiters the whole text is one piece, while empty text gives
// none.
TEST(SplitString, Pieces)
{
    using Pieces = std::vector<std::string>;
    const struct
    {
        const char* text;
        const char* delimiters;
        Pieces pieces;
    } cases[] = {
        {"a,,b,c", ",", {"a", "b", "c"}},
        {",a", ",", {"a"}},
        {"a;", ";", {"a"}},
        {"abc", "", {"abc"}},
        {"", ",", {}},
        {"x y\tz", " \t", {"x", "y", "z"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hx::SplitString(c.text, c.delimiters), c.pieces) << c.text;
}

} // namespace
