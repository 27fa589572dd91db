#include "graphics/components/Text.h"
#include "graphics/text/BitmapFont.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Characters 32 to 138, each glyph 0.1 wide and 0.2 high with an advance of 0.125 and its
// code in thousandths as its left page coordinate, so a quad tells which glyph it is.
Vo::BitmapFont MakeFont()
{
    Vo::BitmapFont font;
    font.scaleW = 256;
    font.scaleH = 128;
    font.lineHeight = 64;
    font.first = 32;
    font.last = 138;
    for (unsigned code = 32; code <= 138; ++code)
    {
        Vo::FontGlyph glyph;
        glyph.uLeft = static_cast<float>(code) / 1000.0f;
        glyph.uRight = glyph.uLeft + 0.1f;
        glyph.vTop = 0.0f;
        glyph.vBottom = 0.2f;
        glyph.xOffset = 0.0f;
        glyph.yOffset = 0.0f;
        glyph.xAdvance = 0.125f;
        font.glyphs.push_back(glyph);
    }
    return font;
}

class TextLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        text.letterGap = 1.0f;
        text.lineGap = 1.0f;
        text.wordGap = 0.3f;
    }

    // The character codes of the laid-out quads, in order.
    std::vector<unsigned> Codes() const
    {
        std::vector<unsigned> codes;
        for (size_t i = 0; i < text.vertices.size(); i += 6)
            codes.push_back(static_cast<unsigned>(text.vertices[i].u * 1000.0f + 0.5f));
        return codes;
    }
    float Left(size_t glyph) const { return text.vertices[glyph * 6].x; }
    float Top(size_t glyph) const { return text.vertices[glyph * 6].y; }

    Vo::BitmapFont font = MakeFont();
    Text text;
};

TEST_F(TextLayoutTest, QuadsAreSixCornersInTheLaidDownOrder)
{
    text.text = "AB";
    text.LayoutWith(font);
    ASSERT_EQ(text.vertices.size(), 12u);
    const Text::Vertex* v = text.vertices.data() + 6;
    // Top left, bottom left, bottom right, top left, bottom right, top right.
    const float expected[6][2] = {{0.125f, 0}, {0.125f, -0.2f}, {0.225f, -0.2f},
                                  {0.125f, 0}, {0.225f, -0.2f}, {0.225f, 0}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].z, 0.0f);
    }
    EXPECT_FLOAT_EQ(v[2].u, 0.066f + 0.1f);
    EXPECT_FLOAT_EQ(v[2].v, 0.2f);
    EXPECT_FLOAT_EQ(text.width, 0.225f);
    EXPECT_FLOAT_EQ(text.top, 0.0f);
    EXPECT_FLOAT_EQ(text.bottom, -0.2f);
}

TEST_F(TextLayoutTest, BarsAndNewLinesStartLinesOneStepLower)
{
    text.text = "A|B\nC";
    text.lineGap = 2.0f;
    text.LayoutWith(font);
    ASSERT_EQ(Codes(), (std::vector<unsigned>{'A', 'B', 'C'}));
    // One step is the line height over the page height, times the line gap.
    EXPECT_FLOAT_EQ(Left(1), 0.0f);
    EXPECT_FLOAT_EQ(Top(1), -1.0f);
    EXPECT_FLOAT_EQ(Top(2), -2.0f);
    EXPECT_FLOAT_EQ(text.bottom, -2.2f);
}

TEST_F(TextLayoutTest, EscapesLayOutPadButtons)
{
    const struct
    {
        const char* text;
        std::vector<unsigned> codes;
    } cases[] = {
        {"%A%B%X%Y", {127, 128, 129, 130}},
        {"%LT%RT%LB%RB%LS%RS", {131, 132, 133, 134, 135, 136}},
        {"%s%b", {137, 138}},
        {"%Q", {'%', 'Q'}},
        {"%LQ", {'%', 'L', 'Q'}},
        {"x%", {'x', '%'}},
        {"%L", {'%', 'L'}},
    };
    for (const auto& c : cases)
    {
        text.text = c.text;
        text.LayoutWith(font);
        EXPECT_EQ(Codes(), c.codes) << c.text;
    }
}

TEST_F(TextLayoutTest, SpacesAdvanceByTheWordGapAndUnknownCharactersBySkipping)
{
    text.text = "A B\x01\xC3"
                "C";
    text.LayoutWith(font);
    ASSERT_EQ(Codes(), (std::vector<unsigned>{'A', 'B', 'C'}));
    EXPECT_FLOAT_EQ(Left(1), 0.125f + 0.3f);
    EXPECT_FLOAT_EQ(Left(2), 0.125f + 0.3f + 0.125f);
}

// Wrapping breaks before the first glyph that starts past the wrap value.
TEST_F(TextLayoutTest, WrapsOnceThePenPassesTheWrapValue)
{
    text.text = "AAAAAAA";
    text.wrapFlag = true;
    text.wrapValue = 0.5f;
    text.LayoutWith(font);
    ASSERT_EQ(text.vertices.size(), 42u);
    // Pens 0, .125, .25, .375, .5 stay; .625 wraps.
    EXPECT_FLOAT_EQ(Top(4), 0.0f);
    EXPECT_FLOAT_EQ(Left(5), 0.0f);
    EXPECT_FLOAT_EQ(Top(5), -0.5f);
    EXPECT_FLOAT_EQ(Left(6), 0.125f);
}

TEST_F(TextLayoutTest, AnEmptyFontLaysOutNothing)
{
    text.text = "ABC";
    text.LayoutWith(font);
    Vo::BitmapFont empty;
    text.LayoutWith(empty);
    EXPECT_TRUE(text.vertices.empty());
    EXPECT_FLOAT_EQ(text.width, 0.0f);
    EXPECT_FLOAT_EQ(text.top, -20.0f);
}

} // namespace

// Latin-1 letters written in UTF-8 take one glyph at their Latin-1 code (the German menu
// texts); a broken or other sequence stays bytes, which the font does not hold.
TEST_F(TextLayoutTest, Latin1LettersInUtf8TakeTheirLatin1Glyph)
{
    for (unsigned code = 139; code <= 255; ++code)
    {
        Vo::FontGlyph glyph = font.glyphs.back();
        glyph.uLeft = static_cast<float>(code) / 1000.0f;
        glyph.uRight = glyph.uLeft + 0.1f;
        font.glyphs.push_back(glyph);
    }
    font.last = 255;
    const struct
    {
        const char* text;
        std::vector<unsigned> codes;
    } cases[] = {
        {"Men\xC3\xBC", {'M', 'e', 'n', 0xFC}},
        {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F", {0xC4, 0xD6, 0xDC, 0xDF}},
        {"a\xC3(", {'a', 0xC3, '('}},
        {"\xC2\x85x", {0xC2, 0x85, 'x'}},
        {"\xE2\x82\xAC", {0xE2, 0x82, 0xAC}},
        {"z\xC3", {'z', 0xC3}},
    };
    for (const auto& c : cases)
    {
        text.text = c.text;
        text.LayoutWith(font);
        EXPECT_EQ(Codes(), c.codes) << c.text;
    }
}
