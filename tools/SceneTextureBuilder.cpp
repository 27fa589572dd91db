// Builds the pictures of the scene levels into the data tree: the four splash logos, the three
// story pages with their text pictures, the main menu's title, the print of the race banners
// and the scrolling credits, set from the data tree's credits file through the game's own
// reader. Shapes are drawn here; the words are set in the DejaVu faces the game's fonts are
// built from.
// Usage: build_scene_textures DATA_DIR FONT_DIR
#include "hexmoor/core/GlobalLogger.h"
#include "levels/CreditsLevel2.h"
#include "tools/Face.h"
#include "tools/HudPlate.h"
#include "tools/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace
{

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
    plain.Draw(p, "the keyboard drives too: see Controls", 28.0f, 512.0f, 540.0f, Steel);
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

// The print of the banners over the start and the finish, for their 8 by 4 cloth: the game's
// name across red cloth with a chequered hem top and bottom, a race banner from the road.
Picture BannerPrint(const Face& bold, const Face& plain)
{
    Picture p(512, 256);
    p.Gradient({0.78f, 0.12f, 0.09f, 1}, {0.6f, 0.08f, 0.06f, 1});
    for (int x = 0; x < p.width; x += 16)
        for (const int y : {8, 232})
        {
            const bool dark = (x / 16) % 2 == 0;
            p.Fill(x, y, x + 16, y + 8, dark ? Black : White);
            p.Fill(x, y + 8, x + 16, y + 16, dark ? White : Black);
        }
    bold.Draw(p, "TARVIC", 120.0f, 256.0f, 168.0f, White, 5, {0.2f, 0.02f, 0.0f, 1});
    plain.Draw(p, "STUNT RACING", 30.0f, 256.0f, 212.0f, Amber, 2, {0.2f, 0.02f, 0.0f, 1});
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

// A story page's words on a clear picture, in the lower part of the page, standing on the HUD's
// plate so that the lit windows behind them do not show through.
Picture PageText(const Page& page, const Face& face)
{
    constexpr float Pixels = 42.0f;
    constexpr float FirstBaseline = 420.0f;
    constexpr float LineStep = 56.0f;
    constexpr float Margin = 24.0f;
    Picture p(LogoWidth, LogoHeight);
    float widest = 0.0f;
    for (const char* line : page.lines)
        widest = std::max(widest, face.Width(line, Pixels));
    const float top = FirstBaseline - Pixels - Margin;
    const float bottom = FirstBaseline + 2.0f * LineStep + 0.3f * Pixels + Margin;
    const float halfWidth = 0.5f * widest + Margin;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
        {
            const float distance = HudPlate::Box(x + 0.5f, y + 0.5f, 512.0f, 0.5f * (top + bottom), halfWidth,
                                                 0.5f * (bottom - top), 16.0f);
            const float grey = HudPlate::Grey(distance, 3.0f);
            p.Blend(x, y, {grey, grey, grey, 1.0f}, HudPlate::Alpha(distance, 1.0f, 3.0f));
        }
    for (int i = 0; i < 3; ++i)
        face.Draw(p, page.lines[i], Pixels, 512.0f, FirstBaseline + LineStep * static_cast<float>(i), White,
                  3, {0, 0, 0, 0.85f});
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
    written = BannerPrint(bold, plain).Write(folder / "banner_print.png") && written;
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
