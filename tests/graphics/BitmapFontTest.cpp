/*
 * Feeds the bitmap font reader small text descriptions built in memory and checks the font it
 * fills in or the fault it reports. A shared header and three glyph lines make up one valid
 * description, and the tests vary it by changing line endings, cutting it short or replacing one
 * piece of text. The header's glyph count and page size must agree with the glyph lines, since the
 * tests rely on both to tell a whole file from a damaged one.
 */
#include "graphics/text/BitmapFontReader.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// Three glyphs, A to C, on a 256 x 128 page.
const std::string header = "info face=\"test\" size=32\n"
                           "common lineHeight=32 base=26 scaleW=256 scaleH=128 pages=1 packed=0\n"
                           "page id=0 file=\"page.png\"\n"
                           "chars count=3\n";
const std::string glyphA = "char id=65 x=0 y=0 width=16 height=32 xoffset=2 yoffset=4 xadvance=20 page=0\n";
const std::string glyphB = "char id=66 x=16 y=0 width=16 height=32 xoffset=1 yoffset=4 xadvance=18 page=0\n";
const std::string glyphC = "char id=67 x=32 y=32 width=8 height=16 xoffset=0 yoffset=8 xadvance=10 page=0\n";

bool Read(const std::string& text, Vo::BitmapFont& font, std::string& fault)
{
    return Vo::BitmapFontReader::Read(text.data(), text.size(), font, fault);
}

TEST(BitmapFontReader, ReadsGlyphsAsFractionsOfThePage)
{
    Vo::BitmapFont font;
    std::string fault;
    ASSERT_TRUE(Read(header + glyphA + glyphB + glyphC, font, fault)) << fault;
    EXPECT_EQ(font.page, "page.png");
    EXPECT_EQ(font.scaleW, 256);
    EXPECT_EQ(font.scaleH, 128);
    EXPECT_EQ(font.lineHeight, 32);
    EXPECT_EQ(font.first, 'A');
    EXPECT_EQ(font.last, 'C');
    // Stops the test on a wrong count, because indexing glyphs[2] in a shorter vector would be
    // undefined.
    ASSERT_EQ(font.glyphs.size(), 3u);
    const Vo::FontGlyph& c = font.glyphs[2];
    // Horizontal values are divided by the page width and vertical ones by its height: C spans 32
    // to 32 + 8 = 40 of 256 across, and 32 to 32 + 16 = 48 of 128 down.
    EXPECT_FLOAT_EQ(c.uLeft, 32.0f / 256);
    EXPECT_FLOAT_EQ(c.uRight, 40.0f / 256);
    EXPECT_FLOAT_EQ(c.vTop, 32.0f / 128);
    EXPECT_FLOAT_EQ(c.vBottom, 48.0f / 128);
    EXPECT_FLOAT_EQ(c.yOffset, 8.0f / 128);
    EXPECT_FLOAT_EQ(font.glyphs[0].xOffset, 2.0f / 256);
    EXPECT_FLOAT_EQ(font.glyphs[0].xAdvance, 20.0f / 256);
    // The codes of '@' (64) and 'D' (68) lie just outside the range 65 to 67, so both ends of the
    // lookup are tested.
    EXPECT_EQ(font.Find('D'), nullptr);
    EXPECT_EQ(font.Find('@'), nullptr);
    EXPECT_EQ(font.Find('B'), &font.glyphs[1]);
}

TEST(BitmapFontReader, AcceptsCrlfAndAByteOrderMark)
{
    std::string text = "\xEF\xBB\xBF" + header + glyphA + glyphB + glyphC;
    // After the insertion the newline sits at at + 1, so the search resumes at at + 2; starting
    // any earlier would find the same newline again and never end.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.insert(at, "\r");
    Vo::BitmapFont font;
    std::string fault;
    EXPECT_TRUE(Read(text, font, fault)) << fault;
    EXPECT_EQ(font.page, "page.png");
}

// Every damaged file leaves the font empty, so that nothing reads past what the file holds.
TEST(BitmapFontReader, RefusesDamagedFiles)
{
    auto replaced = [](std::string text, const std::string& from, const std::string& to)
    {
        // Changes the first match in its own copy. If the text is not found, replace throws
        // std::out_of_range, so a case cannot silently run on an undamaged file.
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string whole = header + glyphA + glyphB + glyphC;
    // Each fault is a fragment of the expected message. The 60 characters kept of the header end
    // just after "scaleW"; x=250 with width 8 reaches 258 of 256; three codes from 254 would end
    // at 256.
    const struct
    {
        const char* what;
        std::string text;
        const char* fault;
    } cases[] = {
        {"cut after two glyphs", header + glyphA + glyphB, "2 of 3"},
        {"cut inside the header", header.substr(0, 60), "ends before"},
        {"empty", "", "ends before"},
        {"a glyph line broken", header + glyphA + "char id=66 x=16 y=oops\n" + glyphC, "1 of 3"},
        {"no line height", replaced(whole, "lineHeight=32", "height=32"), "lineHeight"},
        {"page height 0", replaced(whole, "scaleH=128", "scaleH=0"), "out of range"},
        {"page width too large", replaced(whole, "scaleW=256", "scaleW=99999999999"), "lineHeight"},
        {"two pages", replaced(whole, "pages=1", "pages=2"), "one page"},
        {"page 1", replaced(whole, "page id=0", "page id=1"), "page 0"},
        {"glyph on page 1", replaced(whole, "xadvance=10 page=0", "xadvance=10 page=1"), "page"},
        {"page outside the textures", replaced(whole, "page.png", "../../secret.png"), "plain file name"},
        {"no page file", replaced(whole, "file=\"page.png\"", "file=page.png"), "no file"},
        {"glyph past the right edge", replaced(whole, "x=32 y=32 width=8", "x=250 y=32 width=8"), "outside"},
        {"glyph past the bottom", replaced(whole, "height=16", "height=100"), "outside"},
        {"negative width", replaced(whole, "width=8", "width=-8"), "outside"},
        {"no glyph count", replaced(whole, "chars count=3", "count=3"), "count"},
        {"count 0", replaced(whole, "chars count=3", "chars count=0"), "out of range"},
        {"codes past 255", replaced(whole, "char id=65", "char id=254"), "out of range"},
    };
    for (const auto& c : cases)
    {
        Vo::BitmapFont font;
        std::string fault;
        EXPECT_FALSE(Read(c.text, font, fault)) << c.what;
        EXPECT_TRUE(font.IsEmpty()) << c.what;
        // Matching the message shows that the file was refused for the damage under test and not
        // for another reason.
        EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    }
}

} // namespace
