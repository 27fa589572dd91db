// Builds the menu's pictures into the data tree: textures/menu_button.png, a rounded plate with
// a bright rim whose left and right halves are the button's end caps (the menu effect stretches
// the middle column), textures/menu_knob.png, the slider's round knob, and textures/hud_white.png,
// a plain white square that HUD materials tint.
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

bool Write(const std::filesystem::path& path, int side, const std::vector<uint8_t>& pixels)
{
    if (stbi_write_png(path.string().c_str(), side, side, 4, pixels.data(), side * 4))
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
    const bool written = Write(textures / "menu_button.png", Side, Picture(plate)) &&
                         Write(textures / "menu_knob.png", Side, Picture(knob)) &&
                         Write(textures / "hud_white.png", 4, white);
    return written ? 0 : 1;
}
