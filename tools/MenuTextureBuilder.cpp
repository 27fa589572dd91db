// Builds the menu's pictures into the data tree: textures/menu_button.png, a rounded plate with
// a bright rim whose left and right halves are the button's end caps (the menu effect stretches
// the middle column), textures/menu_knob.png, the slider's round knob, and textures/hud_white.png,
// a plain white square that HUD materials tint; and the achievement pop-up's banners, dark and
// four times as wide as high, with a rim in the colour of what they announce and an emblem at
// the left end: textures/achievement_unlocked.png (a gold star), textures/new_level_unlocked.png
// (a green flag), textures/vehicle_unlocked.png (a blue wheel).
// Usage: build_menu_textures DATA_DIR
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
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
            const float shape = emblem((u + 3.3f) / 0.6f, v / 0.6f) * 0.6f;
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
    const auto knob = [](float x, float y) { return std::sqrt(x * x + y * y) - 0.9f; };
    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    const bool written = Write(textures / "menu_button.png", Side, Side, Picture(plate)) &&
                         Write(textures / "menu_knob.png", Side, Side, Picture(knob)) &&
                         Write(textures / "hud_white.png", 4, 4, white) &&
                         Write(textures / "achievement_unlocked.png", BannerWidth, BannerHeight,
                               Banner({1.0f, 0.8f, 0.2f}, Star)) &&
                         Write(textures / "new_level_unlocked.png", BannerWidth, BannerHeight,
                               Banner({0.35f, 0.95f, 0.4f}, Flag)) &&
                         Write(textures / "vehicle_unlocked.png", BannerWidth, BannerHeight,
                               Banner({0.35f, 0.65f, 1.0f}, Wheel));
    return written ? 0 : 1;
}
