// Builds a bitmap font of the game from a TrueType font: the printable ASCII characters from
// the TrueType file, then the pad-button glyphs (codes 127 to 138) that the text escapes lay
// out, drawn here. Writes fonts/NAME.fnt and its page textures/font_NAME.png into the data
// tree, and reads the description back with the engine's reader as a check.
// Usage: build_fonts DATA_DIR FONT.ttf NAME PIXEL_HEIGHT PAGE_SIZE
#include "graphics/text/BitmapFontReader.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Codes 32 to 126 come from the font and 127 to 138 are drawn buttons. The table runs on to 255
// without gaps, 224 entries, because a glyph's code is later worked out from its position.
constexpr int FirstCode = 32;
constexpr int LastText = 126;
constexpr int LastButton = 138;
constexpr int LastCode = 255;

// The Latin-1 letters the localised texts use (German); the other codes up to 255 stay empty
// so the page keeps its size and every text its scale.
bool IsShippedLetter(int code)
{
    // Latin-1 codes equal the Unicode code points of the same number, so they can go to
    // stb_truetype as they are.
    switch (code)
    {
    case 0xC4:
    case 0xD6:
    case 0xDC:
    case 0xDF:
    case 0xE4:
    case 0xF6:
    case 0xFC:
        return true;
    default:
        return false;
    }
}

// Four bytes in this order are what the PNG writer reads for a pixel, as the page is handed over
// as raw memory.
struct Rgba
{
    uint8_t r, g, b, a;
};

// `round` picks a disc; otherwise the button is a rounded box half as wide again as it is high.
struct PadButton
{
    const char* label;
    Rgba colour;
    bool round;
};

// Codes 127 to 138 in order: face buttons, triggers, bumpers, sticks, start and back.
const PadButton padButtons[] = {
    {"A", {60, 200, 60, 255}, true},     {"B", {220, 50, 50, 255}, true},
    {"X", {50, 110, 230, 255}, true},    {"Y", {240, 200, 40, 255}, true},
    {"LT", {170, 170, 170, 255}, false}, {"RT", {170, 170, 170, 255}, false},
    {"LB", {140, 140, 140, 255}, false}, {"RB", {140, 140, 140, 255}, false},
    {"LS", {110, 110, 110, 255}, false}, {"RS", {110, 110, 110, 255}, false},
    {">", {200, 200, 200, 255}, false},  {"<", {200, 200, 200, 255}, false},
};

// The offsets lead from the pen and the top of the line to the bitmap's top left corner.
// Page::Place fills x and y. `pixels` holds width times height entries, row by row; a default
// glyph has no size and stands for a code without a picture.
struct Glyph
{
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int x = 0;
    int y = 0;
    std::vector<Rgba> pixels;
};

// A square texture filled in rows from the top left. It starts as transparent white, the colour of
// the letters, so mixing neighbouring pixels at a letter's edge brings in no dark fringe.
class Page
{
public:
    explicit Page(int size) : size(size), pixels(static_cast<size_t>(size) * size, Rgba{255, 255, 255, 0}) {}

    // Shelf packing with one pixel between glyphs; false when the page is full.
    bool Place(Glyph& glyph)
    {
        // Starts a new row when the glyph and its gap would pass the right edge. On a page of 64
        // with the pen at 50, a width of 13 still fits (64) and 14 does not (65).
        if (penX + glyph.width + 1 > size)
        {
            penX = 1;
            penY += shelf + 1;
            shelf = 0;
        }
        // The second test catches a glyph too wide even for an empty row, which needs a free
        // column on both sides.
        if (penY + glyph.height + 1 > size || glyph.width + 2 > size)
            return false;
        glyph.x = penX;
        glyph.y = penY;
        for (int row = 0; row < glyph.height; ++row)
            for (int column = 0; column < glyph.width; ++column)
                pixels[static_cast<size_t>(glyph.y + row) * size + glyph.x + column] =
                    glyph.pixels[static_cast<size_t>(row) * glyph.width + column];
        // A glyph without size still takes one column here, but adds nothing to the row's height.
        penX += glyph.width + 1;
        shelf = std::max(shelf, glyph.height);
        return true;
    }

    int size;
    std::vector<Rgba> pixels;

private:
    int penX = 1;
    int penY = 1;
    // Height of the tallest glyph in the current row, which sets how far down the next row begins.
    int shelf = 0;
};

// Takes the advance and bounding box at this scale, then renders the coverage into alpha with the
// colour left white.
Glyph TextGlyph(const stbtt_fontinfo& font, float scale, int baseline, int code)
{
    Glyph glyph;
    int advance = 0;
    int bearing = 0;
    stbtt_GetCodepointHMetrics(&font, code, &advance, &bearing);
    glyph.xAdvance = static_cast<int>(std::lround(advance * scale));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&font, code, scale, scale, &x0, &y0, &x1, &y1);
    glyph.width = std::max(0, x1 - x0);
    glyph.height = std::max(0, y1 - y0);
    glyph.xOffset = x0;
    // y0 counts down from the baseline and is negative above it: with the baseline at 30 and y0 at
    // -22 the glyph starts 8 pixels below the top of the line.
    glyph.yOffset = baseline + y0;
    if (code == ' ')
        glyph.width = glyph.height = 0;
    std::vector<uint8_t> coverage(static_cast<size_t>(glyph.width) * glyph.height);
    // A glyph without outline has no buffer to render into, but keeps its advance.
    if (!coverage.empty())
        stbtt_MakeCodepointBitmap(&font, coverage.data(), glyph.width, glyph.height, glyph.width, scale,
                                  scale, code);
    for (uint8_t alpha : coverage)
        glyph.pixels.push_back({255, 255, 255, alpha});
    return glyph;
}

// A coloured disc or rounded box with its label cut in dark, as tall as the font's capitals.
Glyph ButtonGlyph(const stbtt_fontinfo& font, float scale, int baseline, int height, const PadButton& button)
{
    Glyph glyph;
    glyph.height = height;
    glyph.width = button.round ? height : height * 3 / 2;
    glyph.xOffset = 1;
    // Seven eighths of the button stand above the baseline: of 24 pixels, 21 above and 3 below.
    // The offset of 1 and the advance of width plus 2 leave a free column on each side.
    glyph.yOffset = baseline - height * 7 / 8;
    glyph.xAdvance = glyph.width + 2;
    glyph.pixels.assign(static_cast<size_t>(glyph.width) * glyph.height, Rgba{0, 0, 0, 0});
    const float cx = glyph.width * 0.5f;
    const float cy = glyph.height * 0.5f;
    const float radius = glyph.height * 0.5f;
    const float corner = glyph.height * 0.3f;
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
        {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            float distance;
            if (button.round)
                distance = std::hypot(px - cx, py - cy) - radius;
            else
            {
                // Distance to the box shrunk by the corner radius, less that radius, which rounds
                // the corners. For a box of 30 by 20 the corner is 6 and the inner half sizes are
                // 9 and 4: the pixel centred at (29.5, 10.5) gets -0.5 and is full, while the
                // corner pixel at (29.5, 0.5) gets about 1.8 and is clear.
                const float qx = std::max(std::fabs(px - cx) - (cx - corner), 0.0f);
                const float qy = std::max(std::fabs(py - cy) - (cy - corner), 0.0f);
                distance = std::hypot(qx, qy) - corner;
            }
            // A ramp one pixel wide smooths the edge: full at -0.5, half on the edge itself, none
            // at 0.5.
            const float cover = std::clamp(0.5f - distance, 0.0f, 1.0f);
            Rgba colour = button.colour;
            colour.a = static_cast<uint8_t>(cover * 255.0f);
            glyph.pixels[static_cast<size_t>(y) * glyph.width + x] = colour;
        }

    // The label, scaled to two thirds of the button and centred.
    const float labelScale = scale * 0.6f;
    // Each advance is cut to whole pixels just as the pen's steps are further down, so the
    // measured width matches the drawn one and the label stays centred.
    int labelWidth = 0;
    for (const char* c = button.label; *c; ++c)
    {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, *c, &advance, &bearing);
        labelWidth += static_cast<int>(advance * labelScale);
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    const int labelBaseline = static_cast<int>(cy + ascent * labelScale * 0.35f);
    int pen = static_cast<int>(cx) - labelWidth / 2;
    for (const char* c = button.label; *c; ++c)
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&font, *c, labelScale, labelScale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0;
        const int h = y1 - y0;
        std::vector<uint8_t> coverage(static_cast<size_t>(std::max(0, w)) * std::max(0, h));
        if (!coverage.empty())
            stbtt_MakeCodepointBitmap(&font, coverage.data(), w, h, w, labelScale, labelScale, *c);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const int gx = pen + x0 + x;
                const int gy = labelBaseline + y0 + y;
                // A letter's box can reach past the button, so pixels outside it are dropped
                // before the buffer is indexed.
                if (gx < 0 || gy < 0 || gx >= glyph.width || gy >= glyph.height)
                    continue;
                Rgba& target = glyph.pixels[static_cast<size_t>(gy) * glyph.width + gx];
                const float ink = coverage[static_cast<size_t>(y) * w + x] / 255.0f;
                // Ink darkens the colour towards black and leaves alpha alone, so the label never
                // changes the button's shape: ink of 0.5 turns 200 into 100.
                target.r = static_cast<uint8_t>(target.r * (1.0f - ink));
                target.g = static_cast<uint8_t>(target.g * (1.0f - ink));
                target.b = static_cast<uint8_t>(target.b * (1.0f - ink));
            }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font, *c, &advance, &bearing);
        pen += static_cast<int>(advance * labelScale);
    }
    return glyph;
}

// Returns the exit code, so main can report and leave in one statement.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "build_fonts: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6)
    {
        std::fprintf(stderr, "usage: %s DATA_DIR FONT.ttf NAME PIXEL_HEIGHT PAGE_SIZE\n", argv[0]);
        return 2;
    }
    const std::filesystem::path data = argv[1];
    const std::string name = argv[3];
    const int pixelHeight = std::atoi(argv[4]);
    const int pageSize = std::atoi(argv[5]);
    // Text that is not a number comes out of atoi as 0 and is turned away here too.
    if (pixelHeight < 6 || pixelHeight > 200 || pageSize < 64 || pageSize > 4096)
        return Fail("pixel height or page size out of range");

    std::ifstream in(argv[2], std::ios::binary);
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    // The font info keeps pointing into `ttf`, which must therefore outlive it. The empty test
    // comes first because looking up the font's offset already reads the bytes.
    stbtt_fontinfo font;
    if (ttf.empty() || !stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        return Fail(std::string("cannot read ") + argv[2]);

    const float scale = stbtt_ScaleForPixelHeight(&font, static_cast<float>(pixelHeight));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    const int baseline = static_cast<int>(std::lround(ascent * scale));
    // The descent is negative, so subtracting it adds the part below the baseline. With ascent
    // 1900, descent -500, no gap and a pixel height of 48, the scale is 0.02, the baseline 38 and
    // the line height 48.
    const int lineHeight = static_cast<int>(std::lround((ascent - descent + gap) * scale));
    int capX0 = 0, capY0 = 0, capX1 = 0, capY1 = 0;
    stbtt_GetCodepointBitmapBox(&font, 'H', scale, scale, &capX0, &capY0, &capX1, &capY1);
    // A quarter taller than a capital H, and at least 6 pixels: capitals of 20 give buttons of 25.
    const int buttonHeight = std::max(6, (capY1 - capY0) * 5 / 4);

    Page page(pageSize);
    std::vector<Glyph> glyphs;
    for (int code = FirstCode; code <= LastCode; ++code)
    {
        Glyph glyph;
        // The shipped letters all lie above the button codes, so the two tests cannot clash. Code
        // 127 takes entry 0 of the button table and 138 entry 11; a code that matches neither
        // keeps the empty glyph.
        if (code <= LastText || IsShippedLetter(code))
            glyph = TextGlyph(font, scale, baseline, code);
        else if (code <= LastButton)
            glyph = ButtonGlyph(font, scale, baseline, buttonHeight, padButtons[code - LastText - 1]);
        // Placing has to come before the glyph is stored, as it writes the page position into it.
        if (!page.Place(glyph))
            return Fail("the glyphs of " + name + " do not fit a page of " + std::to_string(pageSize));
        glyphs.push_back(std::move(glyph));
    }

    const std::string pageName = "font_" + name + ".png";
    std::ostringstream text;
    text << "info face=\"" << name << "\" size=" << pixelHeight << " bold=0 italic=0 unicode=0\n";
    text << "common lineHeight=" << lineHeight << " base=" << baseline << " scaleW=" << pageSize
         << " scaleH=" << pageSize << " pages=1 packed=0\n";
    text << "page id=0 file=\"" << pageName << "\"\n";
    text << "chars count=" << glyphs.size() << "\n";
    // The code comes from the index, so the list must hold one glyph for each code in order: index
    // 33 is code 65, the letter A.
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        const Glyph& g = glyphs[i];
        text << "char id=" << FirstCode + static_cast<int>(i) << " x=" << g.x << " y=" << g.y
             << " width=" << g.width << " height=" << g.height << " xoffset=" << g.xOffset
             << " yoffset=" << g.yOffset << " xadvance=" << g.xAdvance << " page=0 chnl=15\n";
    }

    const std::string description = text.str();
    // The check runs before anything is written, so a description the reader refuses leaves the
    // files in the data tree untouched.
    Vo::BitmapFont check;
    std::string fault;
    if (!Vo::BitmapFontReader::Read(description.data(), description.size(), check, fault))
        return Fail(name + ": the engine cannot read what was written: " + fault);

    // The error is not looked at here; a folder that could not be made shows up as a failed write
    // below.
    std::error_code error;
    std::filesystem::create_directories(data / "fonts", error);
    std::filesystem::create_directories(data / "textures", error);
    const std::string pagePath = (data / "textures" / pageName).string();
    if (!stbi_write_png(pagePath.c_str(), pageSize, pageSize, 4, page.pixels.data(), pageSize * 4))
        return Fail("cannot write " + pagePath);
    std::ofstream out(data / "fonts" / (name + ".fnt"), std::ios::binary);
    out << description;
    // Flushing pushes out the buffered text, and the stream's state then tells of a failed open as
    // well as a failed write.
    if (!out.flush())
        return Fail("cannot write the description of " + name);
    return 0;
}
