/*
 * Pins trimming and lower-casing to ASCII rules, so that the bytes of UTF-8 letters and spaces
 * pass through unchanged.
 */
#include "platform/text/TextTrim.h"
#include "platform/text/TextCase.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

TEST(TextTrim, BlanksAreTheCLibrarysWhiteSpace)
{
    const std::string blanks = " \t\n\v\f\r";
    for (int c = -128; c < 128; ++c)
        EXPECT_EQ(Platform::IsBlank(static_cast<char>(c)),
                  blanks.find(static_cast<char>(c)) != std::string::npos)
            << c;

    // The last case is a UTF-8 no-break space on both sides of the x: it is no blank here and
    // stays.
    const struct
    {
        std::string in;
        std::string out;
    } cases[] = {{"  key = value \r\n", "key = value"},
                 {"\tword", "word"},
                 {"inner  blanks stay", "inner  blanks stay"},
                 {" \t\r\n ", ""},
                 {"", ""},
                 {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"}};
    for (const auto& c : cases)
        EXPECT_EQ(Platform::Trim(c.in), c.out) << c.in;
}

TEST(TextCase, OnlyTheLettersAToZChange)
{
    // The characters @ [ ` { stand just outside A to Z and a to z in ASCII, so a range one too
    // wide would change them.
    EXPECT_EQ(Platform::Lower("MiniDump LARGE@[`{Z"), "minidump large@[`{z");
    EXPECT_EQ(Platform::Lower("\xC3\x84\xC3\x96"), "\xC3\x84\xC3\x96");
    EXPECT_EQ(Platform::Lower('Q'), 'q');
    EXPECT_EQ(Platform::Lower('q'), 'q');
}

} // namespace
