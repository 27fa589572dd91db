// Builds the HUD's pictures into the data tree, white on transparent so that the HUD's tint and
// effects colour them: textures/hud_frame.png, the three panels along the bottom of the screen
// (heat gauge and score on the left, race time in the middle, speed on the right) over a band
// one eighth of the window width high; textures/hud_gauge.png, the heat gauge's outline with
// its ticks; textures/hud_heatlines.png, the gauge's slanted fill lines; textures/hud_flame.png,
// the flame beside the gauge.
// Usage: build_hud_textures DATA_DIR
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

namespace
{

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
            const auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            out[0] = out[1] = out[2] = byte(t.grey);
            out[3] = byte(t.alpha);
        }
    return pixels;
}

// Signed distance to a rectangle of centre (cx, cy), half sizes (hx, hy) and corner radius r.
float Box(float x, float y, float cx, float cy, float hx, float hy, float r)
{
    const float dx = std::max(std::fabs(x - cx) - (hx - r), 0.0f);
    const float dy = std::max(std::fabs(y - cy) - (hy - r), 0.0f);
    const float inside = std::min(std::max(std::fabs(x - cx) - hx, std::fabs(y - cy) - hy), 0.0f);
    return std::sqrt(dx * dx + dy * dy) - r + inside;
}

float Coverage(float distance, float texel)
{
    return std::clamp(0.5f - distance / texel, 0.0f, 1.0f);
}

// A dark, see-through plate with a bright rim: the rim carries the heat's colour.
Texel Plate(float distance, float texel, float rimWidth)
{
    const float rim = std::clamp(1.0f - std::fabs(distance + rimWidth) / rimWidth, 0.0f, 1.0f);
    Texel t;
    t.grey = std::max(0.14f, rim);
    t.alpha = Coverage(distance, texel) * std::max(0.55f, rim);
    return t;
}

Texel Frame(float x, float y, float texel)
{
    struct Panel
    {
        float cx, cy, hx, hy;
    };
    const Panel panels[] = {{0.17f, 0.06f, 0.155f, 0.045f}, {0.5f, 0.0425f, 0.09f, 0.0275f},
                            {0.8725f, 0.0525f, 0.1125f, 0.0375f}};
    float distance = 1.0f;
    for (const Panel& p : panels)
        distance = std::min(distance, Box(x, y, p.cx, p.cy, p.hx, p.hy, 0.02f));
    return Plate(distance, texel, 0.0025f);
}

// The gauge spans its whole picture (8 wide, 1 high): an outline and four ticks below it.
Texel Gauge(float x, float y, float texel)
{
    const float outline = std::fabs(Box(x, y, 0.5f, 0.0625f, 0.49f, 0.05f, 0.045f)) - 0.006f;
    Texel t;
    t.alpha = Coverage(outline, texel);
    for (float tick : {0.25f, 0.5f, 0.75f})
        if (std::fabs(x - tick) < 0.004f && y < 0.035f)
            t.alpha = std::max(t.alpha, 0.8f);
    return t;
}

// The fill inside the outline, in slanted bands: the effect shows it up to the heat.
Texel HeatLines(float x, float y, float texel)
{
    const float inside = Box(x, y, 0.5f, 0.0625f, 0.475f, 0.035f, 0.03f);
    const float band = 0.5f + 0.5f * std::sin((x + y) * 2.0f * 3.14159265f * 40.0f);
    Texel t;
    t.grey = 0.75f + 0.25f * band;
    t.alpha = Coverage(inside, texel);
    return t;
}

// A drop with a pointed top: a round base and a cone narrowing to the tip, brighter inside.
Texel Flame(float x, float y, float texel)
{
    const float base = std::hypot(x - 0.5f, y - 0.38f) - 0.3f;
    const float height = std::clamp((y - 0.38f) / 0.55f, 0.0f, 1.0f);
    const float cone = y < 0.38f || y > 0.93f ? 1.0f : std::fabs(x - 0.5f) - 0.3f * (1.0f - height) * (1.0f - height * 0.2f);
    const float distance = std::min(base, cone);
    Texel t;
    t.grey = std::clamp(1.0f - distance * -2.0f, 0.6f, 1.0f);
    t.alpha = Coverage(distance, texel);
    return t;
}

bool Write(const std::filesystem::path& path, int width, int height, const std::vector<uint8_t>& pixels)
{
    if (stbi_write_png(path.string().c_str(), width, height, 4, pixels.data(), width * 4))
        return true;
    std::fprintf(stderr, "build_hud_textures: cannot write %s\n", path.string().c_str());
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
    const bool written = Write(textures / "hud_frame.png", 1024, 128, Paint(1024, 128, Frame)) &&
                         Write(textures / "hud_gauge.png", 256, 32, Paint(256, 32, Gauge)) &&
                         Write(textures / "hud_heatlines.png", 256, 32, Paint(256, 32, HeatLines)) &&
                         Write(textures / "hud_flame.png", 64, 64, Paint(64, 64, Flame));
    return written ? 0 : 1;
}
