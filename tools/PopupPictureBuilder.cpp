// Builds the pictures of the achievement pop-up into the data tree: a dark banner four times
// as wide as high with a rim in the colour of its kind and an emblem at its left end, which
// the banner's text leaves free: textures/achievement_unlocked.png (a gold star),
// textures/new_level_unlocked.png (a green flag) and textures/vehicle_unlocked.png (a blue
// wheel).
// Usage: build_popup_pictures DATA_DIR
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace
{

constexpr int Width = 256;
constexpr int Height = 64;
constexpr float Pi = 3.14159265f;

struct Colour
{
    float r, g, b;
};

uint8_t Byte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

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
    const float cloth = std::max(RoundedBox(x, y - 0.45f, 0.6f, 0.45f, 0.05f), (x + 0.6f) * 0.9f - (0.9f - std::fabs(y - 0.45f) * 1.9f));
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
    std::vector<uint8_t> pixels(static_cast<size_t>(Width) * Height * 4);
    const float pixel = 2.0f / Height;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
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
            uint8_t* texel = &pixels[(static_cast<size_t>(y) * Width + x) * 4];
            texel[0] = Byte(fill + (rim.r - fill) * lit);
            texel[1] = Byte(fill + (rim.g - fill) * lit);
            texel[2] = Byte(fill + (rim.b - fill) * lit);
            texel[3] = Byte(coverage * std::max(0.85f, lit));
        }
    return pixels;
}

bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& pixels)
{
    if (stbi_write_png(path.string().c_str(), Width, Height, 4, pixels.data(), Width * 4))
        return true;
    std::fprintf(stderr, "build_popup_pictures: cannot write %s\n", path.string().c_str());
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
    const bool written = Write(textures / "achievement_unlocked.png", Banner({1.0f, 0.8f, 0.2f}, Star)) &&
                         Write(textures / "new_level_unlocked.png", Banner({0.35f, 0.95f, 0.4f}, Flag)) &&
                         Write(textures / "vehicle_unlocked.png", Banner({0.35f, 0.65f, 1.0f}, Wheel));
    return written ? 0 : 1;
}
