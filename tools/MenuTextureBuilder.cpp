// Builds the menu's and the HUD's pictures into the data tree: textures/menu_button.png, a
// rounded plate with a bright rim whose left and right halves are the button's end caps (the
// menu effect stretches the middle column), textures/menu_knob.png, the slider's knob,
// textures/hud_white.png, a plain white square that HUD materials tint, and the HUD's pictures,
// white on transparent so that the HUD's tint and effects colour them: textures/hud_frame.png,
// the three panels along the bottom of the screen (heat gauge and score on the left, race time
// in the middle, speed on the right) over a band one eighth of the window width high, and
// textures/hud_frame_untimed.png, the same without the middle one; textures/hud_plate.png, one
// such panel alone, eight times as wide as high, that the tutorial's prompt stands on;
// textures/hud_gauge.png, the heat gauge's outline with its ticks; textures/hud_heatlines.png,
// the gauge's slanted fill lines; textures/hud_flame.png, the flame beside the gauge.
// The achievement pop-up's banners, dark and four times as wide as high, with a rim in the
// colour of what they announce and an emblem at the right end, clear of the title that starts
// at the left: textures/achievement_unlocked.png
// (a gold star), textures/new_level_unlocked.png (a green flag), textures/vehicle_unlocked.png
// (a blue wheel).
// Usage: build_menu_textures DATA_DIR
#include "tools/HudPlate.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int Side = 64;
constexpr int BannerWidth = 256;
constexpr int BannerHeight = 64;

uint8_t Byte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Signed distance from (x, y) in -1..1 to a square of half side `half` with corners of radius r.
float RoundedSquare(float x, float y, float half, float r)
{
    const float dx = std::max(std::fabs(x) - (half - r), 0.0f);
    const float dy = std::max(std::fabs(y) - (half - r), 0.0f);
    return std::sqrt(dx * dx + dy * dy) - r;
}

// Grey levels with coverage: the plate is dim inside and bright on its rim.
std::vector<uint8_t> Picture(float (*shape)(float, float))
{
    std::vector<uint8_t> pixels(static_cast<size_t>(Side) * Side * 4);
    const float pixel = 2.0f / Side;
    for (int y = 0; y < Side; ++y)
        for (int x = 0; x < Side; ++x)
        {
            const float u = (x + 0.5f) * pixel - 1.0f;
            const float v = (y + 0.5f) * pixel - 1.0f;
            const float distance = shape(u, v);
            const float coverage = std::clamp(0.5f - distance / pixel, 0.0f, 1.0f);
            const float rim = std::clamp(1.0f - std::fabs(distance + 0.06f) / 0.06f, 0.0f, 1.0f);
            // Lighter towards the top, as if lit from above.
            const float fill = 0.55f + 0.2f * (1.0f - (v + 1.0f) * 0.5f);
            const float grey = std::max(fill, rim);
            uint8_t* texel = &pixels[(static_cast<size_t>(y) * Side + x) * 4];
            texel[0] = texel[1] = texel[2] = Byte(grey);
            texel[3] = Byte(coverage * std::max(0.8f, rim));
        }
    return pixels;
}

struct Colour
{
    float r, g, b;
};

// Signed distance from (x, y) to a box of half sizes (hx, hy) with corners of radius r.
float RoundedBox(float x, float y, float hx, float hy, float r)
{
    const float dx = std::max(std::fabs(x) - (hx - r), 0.0f);
    const float dy = std::max(std::fabs(y) - (hy - r), 0.0f);
    return std::sqrt(dx * dx + dy * dy) - r;
}

// A five-pointed star of outer radius 1, roughly as a distance: its radius swings between the
// points and the notches with the angle.
float Star(float x, float y)
{
    const float angle = std::atan2(x, y);
    const float swing = 0.5f + 0.5f * std::cos(5.0f * angle);
    return std::sqrt(x * x + y * y) - (0.45f + 0.55f * swing * swing);
}

// A pennant on a pole.
float Flag(float x, float y)
{
    const float pole = RoundedBox(x + 0.6f, y, 0.08f, 0.95f, 0.04f);
    const float cloth = std::max(RoundedBox(x, y - 0.45f, 0.6f, 0.45f, 0.05f),
                                 (x + 0.6f) * 0.9f - (0.9f - std::fabs(y - 0.45f) * 1.9f));
    return std::min(pole, cloth);
}

// A tyre around a hub.
float Wheel(float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    return std::min(std::fabs(r - 0.75f) - 0.2f, r - 0.25f);
}

std::vector<uint8_t> Banner(Colour rim, float (*emblem)(float, float))
{
    std::vector<uint8_t> pixels(static_cast<size_t>(BannerWidth) * BannerHeight * 4);
    const float pixel = 2.0f / BannerHeight;
    for (int y = 0; y < BannerHeight; ++y)
        for (int x = 0; x < BannerWidth; ++x)
        {
            // Units of half the height, the banner from -4..4 by -1..1; image rows run down.
            const float u = (x + 0.5f) * pixel - 4.0f;
            const float v = 1.0f - (y + 0.5f) * pixel;
            const float plate = RoundedBox(u, v, 3.95f, 0.95f, 0.4f);
            const float coverage = std::clamp(0.5f - plate / pixel, 0.0f, 1.0f);
            const float edge = std::clamp(1.0f - std::fabs(plate + 0.07f) / 0.07f, 0.0f, 1.0f);
            const float shape = emblem((u - 3.3f) / 0.6f, v / 0.6f) * 0.6f;
            const float mark = std::clamp(0.5f - shape / pixel, 0.0f, 1.0f);
            const float lit = std::max(edge, mark);
            // Darker towards the bottom, as if lit from above.
            const float fill = 0.10f + 0.08f * (v + 1.0f) * 0.5f;
            uint8_t* texel = &pixels[(static_cast<size_t>(y) * BannerWidth + x) * 4];
            texel[0] = Byte(fill + (rim.r - fill) * lit);
            texel[1] = Byte(fill + (rim.g - fill) * lit);
            texel[2] = Byte(fill + (rim.b - fill) * lit);
            texel[3] = Byte(coverage * std::max(0.85f, lit));
        }
    return pixels;
}

struct Texel
{
    float grey = 1.0f;
    float alpha = 0.0f;
};

// Draws a picture of width x height texels from a shader given the texel's centre in units of
// the picture's width (x right, y up from its bottom edge) and the size of a texel.
std::vector<uint8_t> Paint(int width, int height, const std::function<Texel(float, float, float)>& shader)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    const float texel = 1.0f / static_cast<float>(width);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            const Texel t = shader((column + 0.5f) * texel, (height - row - 0.5f) * texel, texel);
            uint8_t* out = &pixels[(static_cast<size_t>(row) * width + column) * 4];
            out[0] = out[1] = out[2] = Byte(t.grey);
            out[3] = Byte(t.alpha);
        }
    return pixels;
}

// The HUD's plate: on the frame the rim carries the heat's colour.
Texel Plate(float distance, float texel, float rimWidth)
{
    Texel t;
    t.grey = HudPlate::Grey(distance, rimWidth);
    t.alpha = HudPlate::Alpha(distance, texel, rimWidth);
    return t;
}

// The middle panel holds the race time; a race without a clock has a frame without it.
Texel Frame(float x, float y, float texel, bool timed)
{
    struct Panel
    {
        float cx, cy, hx, hy;
        bool clock;
    };
    const Panel panels[] = {{0.17f, 0.06f, 0.155f, 0.045f, false},
                            {0.5f, 0.0425f, 0.09f, 0.0275f, true},
                            {0.8725f, 0.0525f, 0.1125f, 0.0375f, false}};
    float distance = 1.0f;
    for (const Panel& p : panels)
        if (timed || !p.clock)
            distance = std::min(distance, HudPlate::Box(x, y, p.cx, p.cy, p.hx, p.hy, 0.02f));
    return Plate(distance, texel, 0.0025f);
}

// One panel filling its picture (1 wide, 1/8 high), stretched behind a text.
Texel SinglePlate(float x, float y, float texel)
{
    return Plate(HudPlate::Box(x, y, 0.5f, 0.0625f, 0.49f, 0.055f, 0.02f), texel, 0.008f);
}

// The gauge spans its whole picture (8 wide, 1 high): an outline and four ticks below it.
Texel Gauge(float x, float y, float texel)
{
    const float outline = std::fabs(HudPlate::Box(x, y, 0.5f, 0.0625f, 0.49f, 0.05f, 0.045f)) - 0.006f;
    Texel t;
    t.alpha = HudPlate::Coverage(outline, texel);
    for (float tick : {0.25f, 0.5f, 0.75f})
        if (std::fabs(x - tick) < 0.004f && y < 0.035f)
            t.alpha = std::max(t.alpha, 0.8f);
    return t;
}

// The fill inside the outline, in slanted bands: the effect shows it up to the heat.
Texel HeatLines(float x, float y, float texel)
{
    const float inside = HudPlate::Box(x, y, 0.5f, 0.0625f, 0.475f, 0.035f, 0.03f);
    const float band = 0.5f + 0.5f * std::sin((x + y) * 2.0f * 3.14159265f * 40.0f);
    Texel t;
    t.grey = 0.75f + 0.25f * band;
    t.alpha = HudPlate::Coverage(inside, texel);
    return t;
}

// A drop with a pointed top: a round base and a cone narrowing to the tip, brighter inside.
Texel Flame(float x, float y, float texel)
{
    const float base = std::hypot(x - 0.5f, y - 0.38f) - 0.3f;
    const float height = std::clamp((y - 0.38f) / 0.55f, 0.0f, 1.0f);
    const float cone =
        y < 0.38f || y > 0.93f ? 1.0f : std::fabs(x - 0.5f) - 0.3f * (1.0f - height) * (1.0f - height * 0.2f);
    const float distance = std::min(base, cone);
    Texel t;
    t.grey = std::clamp(1.0f - distance * -2.0f, 0.6f, 1.0f);
    t.alpha = HudPlate::Coverage(distance, texel);
    return t;
}

bool Write(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& pixels)
{
    if (stbi_write_png(path.string().c_str(), width, height, 4, pixels.data(), width * 4))
        return true;
    std::fprintf(stderr, "build_menu_textures: cannot write %s\n", path.string().c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s DATA_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path textures = std::filesystem::path(argv[1]) / "textures";
    std::error_code error;
    std::filesystem::create_directories(textures, error);

    const auto plate = [](float x, float y) { return RoundedSquare(x, y, 0.94f, 0.45f); };
    // The knob is drawn tall and narrow over its bar: a rounded square becomes an upright handle.
    const auto knob = [](float x, float y) { return RoundedSquare(x, y, 0.9f, 0.5f); };
    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    const bool written =
        Write(textures / "menu_button.png", Side, Side, Picture(plate)) &&
        Write(textures / "menu_knob.png", Side, Side, Picture(knob)) &&
        Write(textures / "hud_white.png", 4, 4, white) &&
        Write(textures / "achievement_unlocked.png", BannerWidth, BannerHeight,
              Banner({1.0f, 0.8f, 0.2f}, Star)) &&
        Write(textures / "new_level_unlocked.png", BannerWidth, BannerHeight,
              Banner({0.35f, 0.95f, 0.4f}, Flag)) &&
        Write(textures / "vehicle_unlocked.png", BannerWidth, BannerHeight,
              Banner({0.35f, 0.65f, 1.0f}, Wheel)) &&
        Write(textures / "hud_frame.png", 1024, 128,
              Paint(1024, 128, [](float x, float y, float t) { return Frame(x, y, t, true); })) &&
        Write(textures / "hud_frame_untimed.png", 1024, 128,
              Paint(1024, 128, [](float x, float y, float t) { return Frame(x, y, t, false); })) &&
        Write(textures / "hud_plate.png", 512, 64, Paint(512, 64, SinglePlate)) &&
        Write(textures / "hud_gauge.png", 256, 32, Paint(256, 32, Gauge)) &&
        Write(textures / "hud_heatlines.png", 256, 32, Paint(256, 32, HeatLines)) &&
        Write(textures / "hud_flame.png", 64, 64, Paint(64, 64, Flame));
    return written ? 0 : 1;
}
