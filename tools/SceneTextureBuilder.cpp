// Builds the pictures of the scene levels into the data tree: the four splash logos, the three
// story pages with their text pictures, the main menu's title and the scrolling credits, set
// from the data tree's credits file through the game's own reader. Shapes are drawn here; the
// words are set in the DejaVu faces the game's fonts are built from.
// Usage: build_scene_textures DATA_DIR FONT_DIR
#include "hexmoor/core/GlobalLogger.h"
#include "levels/CreditsLevel2.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

struct Rgba
{
    float r, g, b, a;
};

class Picture
{
public:
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0.0f) {}

    // Blends the colour over the pixel by the colour's alpha times the coverage.
    void Blend(int x, int y, const Rgba& c, float coverage = 1.0f)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        float* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
        const float outA = a + p[3] * (1.0f - a);
        if (outA <= 0.0f)
            return;
        p[0] = (c.r * a + p[0] * p[3] * (1.0f - a)) / outA;
        p[1] = (c.g * a + p[1] * p[3] * (1.0f - a)) / outA;
        p[2] = (c.b * a + p[2] * p[3] * (1.0f - a)) / outA;
        p[3] = outA;
    }

    void Fill(int x0, int y0, int x1, int y1, const Rgba& c)
    {
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
                Blend(x, y, c);
    }

    // Top colour to bottom colour.
    void Gradient(const Rgba& top, const Rgba& bottom)
    {
        for (int y = 0; y < height; ++y)
        {
            const float t = static_cast<float>(y) / static_cast<float>(height - 1);
            const Rgba c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                         top.b + (bottom.b - top.b) * t, 1.0f};
            for (int x = 0; x < width; ++x)
                Blend(x, y, c);
        }
    }

    // A disc, or a ring when `inner` is above 0, with a soft pixel edge.
    void Disc(float cx, float cy, float radius, const Rgba& c, float inner = 0.0f)
    {
        for (int y = static_cast<int>(cy - radius - 1); y <= static_cast<int>(cy + radius + 1); ++y)
            for (int x = static_cast<int>(cx - radius - 1); x <= static_cast<int>(cx + radius + 1); ++x)
            {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                const float outer = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
                const float hole = inner > 0.0f ? std::clamp(d - inner + 0.5f, 0.0f, 1.0f) : 1.0f;
                Blend(x, y, c, outer * hole);
            }
    }

    // A filled convex polygon, sampled four times per pixel.
    void Polygon(const std::vector<std::pair<float, float>>& points, const Rgba& c)
    {
        float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
        for (const auto& [x, y] : points)
        {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        for (int y = static_cast<int>(minY); y <= static_cast<int>(maxY); ++y)
            for (int x = static_cast<int>(minX); x <= static_cast<int>(maxX); ++x)
            {
                int inside = 0;
                for (const float sx : {0.25f, 0.75f})
                    for (const float sy : {0.25f, 0.75f})
                        inside += Contains(points, x + sx, y + sy) ? 1 : 0;
                if (inside)
                    Blend(x, y, c, inside / 4.0f);
            }
    }

    bool Write(const std::filesystem::path& path) const
    {
        std::vector<uint8_t> bytes(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            bytes[i] = static_cast<uint8_t>(std::lround(std::clamp(pixels[i], 0.0f, 1.0f) * 255.0f));
        if (stbi_write_png(path.string().c_str(), width, height, 4, bytes.data(), width * 4))
            return true;
        std::fprintf(stderr, "build_scene_textures: cannot write %s\n", path.string().c_str());
        return false;
    }

    const int width;
    const int height;

private:
    static bool Contains(const std::vector<std::pair<float, float>>& points, float x, float y)
    {
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        return inside;
    }

    std::vector<float> pixels;
};

class Face
{
public:
    bool Load(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (data.empty() || !stbtt_InitFont(&info, reinterpret_cast<const unsigned char*>(data.data()), 0))
        {
            std::fprintf(stderr, "build_scene_textures: cannot read the font %s\n", path.string().c_str());
            return false;
        }
        return true;
    }

    float Width(const std::string& text, float pixels) const
    {
        const float scale = stbtt_ScaleForPixelHeight(&info, pixels);
        float width = 0.0f;
        for (size_t i = 0; i < text.size(); ++i)
        {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, static_cast<unsigned char>(text[i]), &advance, &bearing);
            width += advance * scale;
            if (i + 1 < text.size())
                width += scale * stbtt_GetCodepointKernAdvance(&info, static_cast<unsigned char>(text[i]),
                                                               static_cast<unsigned char>(text[i + 1]));
        }
        return width;
    }

    // The words of `text` in lines no wider than `widest` pixels; a word wider than that
    // stands alone on its line.
    std::vector<std::string> Wrap(const std::string& text, float pixels, float widest) const
    {
        std::vector<std::string> lines;
        std::string line;
        size_t start = 0;
        while (start < text.size())
        {
            const size_t space = text.find(' ', start);
            const size_t end = space == std::string::npos ? text.size() : space;
            const std::string word = text.substr(start, end - start);
            start = end + 1;
            if (word.empty())
                continue;
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && Width(longer, pixels) > widest)
            {
                lines.push_back(line);
                line = word;
            }
            else
                line = longer;
        }
        if (!line.empty())
            lines.push_back(line);
        return lines;
    }

    // One line centred on cx, its baseline at `baseline`; `outline` pixels of shadow colour
    // are drawn around the letters first when given.
    void Draw(Picture& picture, const std::string& text, float pixels, float cx, float baseline,
              const Rgba& colour, int outline = 0, const Rgba& shadow = {0, 0, 0, 0}) const
    {
        const float scale = stbtt_ScaleForPixelHeight(&info, pixels);
        float x = cx - Width(text, pixels) * 0.5f;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const int code = static_cast<unsigned char>(text[i]);
            int w = 0, h = 0, ox = 0, oy = 0;
            unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, x - std::floor(x),
                                                                     0.0f, code, &w, &h, &ox, &oy);
            const int left = static_cast<int>(std::floor(x)) + ox;
            const int top = static_cast<int>(baseline) + oy;
            for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass)
                for (int by = 0; by < h; ++by)
                    for (int bx = 0; bx < w; ++bx)
                    {
                        const float coverage = bitmap[by * w + bx] / 255.0f;
                        if (coverage <= 0.0f)
                            continue;
                        if (pass == 1)
                            picture.Blend(left + bx, top + by, colour, coverage);
                        else
                            for (int dy = -outline; dy <= outline; ++dy)
                                for (int dx = -outline; dx <= outline; ++dx)
                                    if (dx * dx + dy * dy <= outline * outline)
                                        picture.Blend(left + bx + dx, top + by + dy, shadow, coverage);
                    }
            stbtt_FreeBitmap(bitmap, nullptr);
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, code, &advance, &bearing);
            x += advance * scale;
            if (i + 1 < text.size())
                x += scale *
                     stbtt_GetCodepointKernAdvance(&info, code, static_cast<unsigned char>(text[i + 1]));
        }
    }

private:
    std::string data;
    stbtt_fontinfo info{};
};

constexpr Rgba White{1, 1, 1, 1};
constexpr Rgba Black{0, 0, 0, 1};
constexpr Rgba Amber{1.0f, 0.62f, 0.12f, 1};
constexpr Rgba Steel{0.55f, 0.62f, 0.7f, 1};

// Logos are laid out for 1920 x 1200: 16:10 pictures.
constexpr int LogoWidth = 1024;
constexpr int LogoHeight = 640;

Picture StudioLogo(const Face& bold, const Face& plain)
{
    Picture p(LogoWidth, LogoHeight);
    p.Fill(0, 0, p.width, p.height, Black);
    // A hexagon with an "M" cut into it by the background.
    std::vector<std::pair<float, float>> hexagon;
    for (int i = 0; i < 6; ++i)
    {
        const float angle =
            static_cast<float>(M_PI) / 3.0f * static_cast<float>(i) + static_cast<float>(M_PI) / 6.0f;
        hexagon.emplace_back(512.0f + 110.0f * std::cos(angle), 250.0f + 110.0f * std::sin(angle));
    }
    p.Polygon(hexagon, Amber);
    bold.Draw(p, "M", 150.0f, 512.0f, 302.0f, Black);
    bold.Draw(p, "MORWICK", 84.0f, 512.0f, 470.0f, White);
    plain.Draw(p, "G A M E S", 36.0f, 512.0f, 525.0f, Amber);
    return p;
}

Picture EngineLogo(const Face& bold, const Face& plain)
{
    Picture p(LogoWidth, LogoHeight);
    p.Fill(0, 0, p.width, p.height, Black);
    // A hawk's head in profile: a head disc, a hooked beak and an eye.
    p.Disc(470.0f, 250.0f, 95.0f, Steel);
    p.Polygon({{540.0f, 195.0f}, {640.0f, 230.0f}, {610.0f, 300.0f}, {560.0f, 265.0f}}, Amber);
    p.Polygon({{380.0f, 300.0f}, {470.0f, 345.0f}, {420.0f, 360.0f}}, Steel);
    p.Disc(505.0f, 225.0f, 16.0f, Black);
    p.Disc(509.0f, 221.0f, 5.0f, White);
    bold.Draw(p, "BRASSHAWK", 80.0f, 512.0f, 470.0f, Amber);
    plain.Draw(p, "powered by the Hexmoor engine", 32.0f, 512.0f, 525.0f, Steel);
    return p;
}

Picture ControllerScreen(const Face& bold, const Face& plain)
{
    Picture p(LogoWidth, LogoHeight);
    p.Fill(0, 0, p.width, p.height, Black);
    // A pad seen from above: the body, two grips, a cross and four face buttons.
    p.Disc(400.0f, 270.0f, 70.0f, Steel);
    p.Disc(624.0f, 270.0f, 70.0f, Steel);
    p.Fill(400, 200, 624, 320, Steel);
    p.Disc(350.0f, 340.0f, 55.0f, Steel);
    p.Disc(674.0f, 340.0f, 55.0f, Steel);
    p.Fill(380, 255, 440, 275, Black);
    p.Fill(400, 235, 420, 295, Black);
    p.Disc(640.0f, 240.0f, 12.0f, {1.0f, 0.85f, 0.1f, 1});
    p.Disc(640.0f, 290.0f, 12.0f, {0.2f, 0.8f, 0.2f, 1});
    p.Disc(615.0f, 265.0f, 12.0f, {0.2f, 0.45f, 1.0f, 1});
    p.Disc(665.0f, 265.0f, 12.0f, {0.9f, 0.2f, 0.2f, 1});
    bold.Draw(p, "BEST PLAYED WITH A CONTROLLER", 46.0f, 512.0f, 490.0f, White);
    plain.Draw(p, "the keyboard drives too: see How to Play", 28.0f, 512.0f, 540.0f, Steel);
    return p;
}

Picture TitleCard(const Face& bold, const Face& plain)
{
    Picture p(LogoWidth, LogoHeight);
    p.Gradient({0.05f, 0.07f, 0.16f, 1}, {0.32f, 0.12f, 0.1f, 1});
    // The city's skyline against the dusk.
    const int heights[] = {120, 180, 90, 240, 150, 200, 110, 260, 140, 190, 100, 220, 160, 130};
    for (size_t i = 0; i < std::size(heights); ++i)
    {
        const int x = static_cast<int>(i) * 74 - 8;
        p.Fill(x, LogoHeight - heights[i], x + 66, LogoHeight, {0.03f, 0.03f, 0.06f, 1});
    }
    bold.Draw(p, "TARVIC", 190.0f, 512.0f, 290.0f, Amber, 6, Black);
    plain.Draw(p, "STUNT RACING ACROSS THE CITY", 34.0f, 512.0f, 345.0f, White, 2, Black);
    plain.Draw(p, "press any key", 30.0f, 512.0f, 470.0f, Steel, 2, Black);
    return p;
}

// The main menu's title: the word with room around it, for the title sits near the screen's
// corner and its quad reaches past the edges.
Picture MenuTitle(const Face& bold, const Face& plain)
{
    Picture p(1024, 512);
    bold.Draw(p, "TARVIC", 200.0f, 512.0f, 300.0f, Amber, 8, {0.1f, 0.05f, 0.0f, 0.9f});
    plain.Draw(p, "STUNT RACING", 44.0f, 512.0f, 365.0f, White, 3, {0, 0, 0, 0.9f});
    return p;
}

struct Page
{
    Rgba skyTop, skyBottom;
    const char* lines[3];
};

const Page Pages[] = {
    {{0.02f, 0.03f, 0.1f, 1},
     {0.15f, 0.1f, 0.25f, 1},
     {"The city sleeps behind its walls.", "Its roads were built for traffic,", "not for drivers."}},
    {{0.2f, 0.05f, 0.05f, 1},
     {0.6f, 0.25f, 0.1f, 1},
     {"One car, one night, every rooftop.",
      "Boost, jump, open the wings:", "the streets are a stunt course now."}},
    {{0.05f, 0.1f, 0.2f, 1},
     {0.9f, 0.55f, 0.3f, 1},
     {"At dawn the city wakes to", "tyre marks on every tower.", "Tarvic has begun."}},
};

// A story page's picture: the sky of its hour, the skyline and a moon or a sun.
Picture PagePicture(const Page& page, int index)
{
    Picture p(LogoWidth, LogoHeight);
    p.Gradient(page.skyTop, page.skyBottom);
    p.Disc(760.0f - 180.0f * static_cast<float>(index), 150.0f + 60.0f * static_cast<float>(index), 60.0f,
           index == 0 ? Rgba{0.9f, 0.9f, 0.8f, 1} : Rgba{1.0f, 0.75f, 0.3f, 1});
    for (int i = 0; i < 18; ++i)
    {
        const int x = i * 60 - 10;
        const int h = 140 + ((i * 73 + index * 31) % 9) * 28;
        p.Fill(x, LogoHeight - h, x + 52, LogoHeight, {0.02f, 0.02f, 0.04f, 1});
        for (int wy = LogoHeight - h + 14; wy < LogoHeight - 20; wy += 26)
            for (int wx = x + 8; wx < x + 44; wx += 14)
                if ((wx * 7 + wy * 3 + index) % 5 == 0)
                    p.Fill(wx, wy, wx + 6, wy + 10, {1.0f, 0.8f, 0.4f, 0.9f});
    }
    return p;
}

// A story page's words on a clear picture, in the lower part where the skyline is dark.
Picture PageText(const Page& page, const Face& face)
{
    Picture p(LogoWidth, LogoHeight);
    for (int i = 0; i < 3; ++i)
        face.Draw(p, page.lines[i], 42.0f, 512.0f, 420.0f + 56.0f * static_cast<float>(i), White, 3,
                  {0, 0, 0, 0.85f});
    return p;
}

// The credits level scales the quad, whose half-size is its scale, to twice the window's
// height: the picture is four screens tall and, a quarter as wide, fits a 4:3 window.
constexpr int CreditsWidth = 1024;
constexpr int CreditsHeight = 4096;
constexpr float CreditsMargin = 160.0f;
constexpr float CreditsTextWidth = 960.0f;
constexpr float HeadingPixels = 60.0f;
constexpr float LabelPixels = 40.0f;
constexpr float NamePixels = 56.0f;
// The tallest gap between two credits, so that short credits stay together at the top.
constexpr float WidestGap = 240.0f;

// A credit laid out: its lines, each with its face, size and colour.
struct CreditLine
{
    const Face* face;
    float pixels;
    Rgba colour;
    std::string text;
};

// The credits over a clear picture, to be read over the sky: a heading in large white
// letters, a pair as a small amber label over a white name, each outlined dark. The credits
// are spread evenly down the picture, never further apart than WidestGap. `fits` tells whether
// they all stand in it.
Picture CreditsPicture(const std::vector<Vo::CreditsEntry>& entries, const Face& bold, const Face& plain,
                       bool& fits)
{
    std::vector<std::vector<CreditLine>> credits;
    for (const Vo::CreditsEntry& entry : entries)
    {
        std::vector<CreditLine> lines;
        const auto add = [&lines](const Face& face, float pixels, const Rgba& colour, const std::string& text)
        {
            for (const std::string& line : face.Wrap(text, pixels, CreditsTextWidth))
                lines.push_back({&face, pixels, colour, line});
        };
        if (!entry.heading.empty())
            add(bold, HeadingPixels, White, entry.heading);
        add(plain, LabelPixels, Amber, entry.firstLine);
        add(bold, NamePixels, White, entry.secondLine);
        credits.push_back(lines);
    }
    const auto lineHeight = [](const CreditLine& line) { return line.pixels * 1.3f; };
    float total = 0.0f;
    for (const auto& lines : credits)
        for (const CreditLine& line : lines)
            total += lineHeight(line);
    const float room = static_cast<float>(CreditsHeight) - 2.0f * CreditsMargin - total;
    const float gap = credits.size() > 1
                          ? std::clamp(room / static_cast<float>(credits.size() - 1), 0.0f, WidestGap)
                          : 0.0f;
    fits = room >= 0.0f;
    if (!fits)
        std::fprintf(stderr, "build_scene_textures: the credits run %.0f pixels past the picture\n", -room);

    Picture p(CreditsWidth, CreditsHeight);
    float top = CreditsMargin;
    for (const auto& lines : credits)
    {
        for (const CreditLine& line : lines)
        {
            top += lineHeight(line);
            line.face->Draw(p, line.text, line.pixels, CreditsWidth * 0.5f, top - line.pixels * 0.3f,
                            line.colour, 3, {0.02f, 0.03f, 0.08f, 0.9f});
        }
        top += gap;
    }
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: build_scene_textures DATA_DIR FONT_DIR\n");
        return 2;
    }
    const std::filesystem::path fonts(argv[2]);
    Face bold, plain;
    if (!bold.Load(fonts / "DejaVuSans-Bold.ttf") || !plain.Load(fonts / "DejaVuSans.ttf"))
        return 1;
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::filesystem::create_directories(folder);
    bool written = StudioLogo(bold, plain).Write(folder / "logo_studio.png");
    written = EngineLogo(bold, plain).Write(folder / "logo_engine.png") && written;
    written = ControllerScreen(bold, plain).Write(folder / "logo_controller.png") && written;
    written = TitleCard(bold, plain).Write(folder / "logo_title_card.png") && written;
    written = MenuTitle(bold, plain).Write(folder / "tarvic_title.png") && written;
    Debug::GlobalLogger logger;
    Vo::CreditsLevel2 reader;
    reader.LoadCredits((std::filesystem::path(argv[1]) / Vo::CreditsLevel2::CreditsFile).string());
    if (reader.GetEntries().empty())
    {
        std::fprintf(stderr, "build_scene_textures: no credits in %s\n", Vo::CreditsLevel2::CreditsFile);
        written = false;
    }
    bool fits = false;
    written = CreditsPicture(reader.GetEntries(), bold, plain, fits).Write(folder / "credits_scroll.png") &&
              fits && written;
    for (int i = 0; i < 3; ++i)
    {
        const std::string stem = "narrative" + std::to_string(i + 1);
        written = PagePicture(Pages[i], i).Write(folder / (stem + ".png")) && written;
        written = PageText(Pages[i], plain).Write(folder / (stem + "_text.png")) && written;
    }
    return written ? 0 : 1;
}
