// Builds the car's two textures into the data tree, each four horizontal bands that the model
// sources name (content-src/models/MODEL-FORMAT.md), every texel worked out from where it lies
// in its band (u across, v down, both 0 to 1):
// - car_body.png: 0 paint (alpha 1 where the object's colour tints it: flakes, panel shading,
//   and a pair of white stripes along the middle of each face), 1 glass (a sky reflection with
//   two slanted highlights), 2 trim (dark carbon weave with grille slats), 3 lamp lens
//   (a bright reflector).
// - car_gold.png: the reward car's, as car_body.png but its paint is polished gold of its own
//   (alpha 0: no object colour dulls it), with dark bronze stripes.
// - car_parts.png: 0 tyre side (tread blocks in the middle of the profile, sidewall and rim lip
//   toward its ends), 1 wheel face (five spokes on a rim, a hub), 2 brushed metal, 3 the glow
//   of a nozzle.
// Usage: build_car_textures DATA_DIR
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Rgba = std::array<float, 4>;
using BandPainter = std::function<Rgba(float u, float v)>;

constexpr int Width = 512;
constexpr int BandHeight = 256;
constexpr float Pi = 3.14159265358979f;

// A repeatable hash of a lattice point to 0..1.
float Hash(int x, int y)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Smooth value noise of period `period` lattice cells across u.
float Noise(float u, float v, float cells, int period)
{
    const float x = u * cells;
    const float y = v * cells;
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    auto at = [&](int i, int j) { return Hash(((x0 + i) % period + period) % period, y0 + j); };
    const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * sx;
    const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * sx;
    return top + (bottom - top) * sy;
}

float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Rgba Mix(const Rgba& a, const Rgba& b, float t)
{
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t,
            a[3] + (b[3] - a[3]) * t};
}

// Paint: near white under the object's colour, with metal flakes, darker toward the panel's
// edges; two white stripes along the middle stay white whatever the colour.
Rgba Paint(float u, float v)
{
    const float flakes = 0.93f + 0.07f * Hash(static_cast<int>(u * 512.0f), static_cast<int>(v * 256.0f));
    const float cloud = 0.94f + 0.06f * Noise(u, v, 16.0f, 16);
    const float edge = Smooth(0.0f, 0.12f, std::min({u, 1.0f - u, v, 1.0f - v}));
    const float shade = flakes * cloud * (0.72f + 0.28f * edge);
    Rgba colour = {shade, shade, shade, 1.0f};
    const float d = std::fabs(v - 0.5f);
    const float stripe = Smooth(0.035f, 0.028f, std::fabs(d - 0.06f));
    const Rgba white = {0.95f * cloud, 0.95f * cloud, 0.93f * cloud, 0.0f};
    return Mix(colour, white, stripe);
}

// Gold: warm metal with fine sparkle and a bright band where a polished panel catches the sky;
// the stripes are bronze.
Rgba GoldPaint(float u, float v)
{
    const float sparkle = 0.9f + 0.1f * Hash(static_cast<int>(u * 512.0f), static_cast<int>(v * 256.0f));
    const float edge = Smooth(0.0f, 0.12f, std::min({u, 1.0f - u, v, 1.0f - v}));
    const float sheen = 0.35f * Smooth(0.22f, 0.0f, std::fabs(v - 0.3f));
    const float shade = sparkle * (0.7f + 0.3f * edge);
    const Rgba gold = {std::min(1.0f, 0.98f * shade + sheen), std::min(1.0f, 0.74f * shade + sheen),
                       std::min(1.0f, 0.24f * shade + 0.6f * sheen), 0.0f};
    const float d = std::fabs(v - 0.5f);
    const float stripe = Smooth(0.035f, 0.028f, std::fabs(d - 0.06f));
    return Mix(gold, Rgba{0.3f, 0.18f, 0.06f, 0.0f}, stripe);
}

// Glass: the sky's reflection, pale at the top and dark below, with two slanted highlights.
Rgba Glass(float u, float v)
{
    const float sky = 0.5f * (1.0f - v) + 0.06f;
    Rgba colour = {0.05f + 0.35f * sky, 0.08f + 0.42f * sky, 0.12f + 0.55f * sky, 0.0f};
    const float slant = u * 1.6f + v * 0.9f;
    const float streak = Smooth(0.05f, 0.0f, std::fabs(std::fmod(slant, 0.8f) - 0.3f)) * 0.35f +
                         Smooth(0.02f, 0.0f, std::fabs(std::fmod(slant, 0.8f) - 0.42f)) * 0.25f;
    for (int c = 0; c < 3; ++c)
        colour[c] = std::min(1.0f, colour[c] + streak);
    return colour;
}

// Trim: a dark carbon weave, with grille slats across its middle.
Rgba Trim(float u, float v)
{
    const int cu = static_cast<int>(u * 96.0f);
    const int cv = static_cast<int>(v * 48.0f);
    const float weave = ((cu + cv) % 2 == 0 ? 0.10f : 0.075f) + 0.02f * Hash(cu, cv);
    const float slats = v > 0.3f && v < 0.7f ? 0.5f + 0.5f * std::cos(v * 2.0f * Pi * 14.0f) : 1.0f;
    const float value = weave * (0.55f + 0.45f * slats);
    return {value, value, value * 1.1f, 0.0f};
}

// A lamp: a bright core inside reflector rings; the vertex colour gives the light its hue.
Rgba Lens(float u, float v)
{
    const float cells = 6.0f;
    const float x = std::fmod(u * cells, 1.0f) - 0.5f;
    const float y = v - 0.5f;
    const float r = std::sqrt(x * x + y * y * 0.36f * cells * cells / 9.0f);
    const float core = Smooth(0.45f, 0.1f, r);
    const float rings = 0.75f + 0.25f * std::cos(r * 40.0f);
    const float value = 0.55f + 0.45f * core * rings;
    return {value, value, value, 0.0f};
}

// The tyre's side along its profile: rim lip at both ends, sidewall, then the tread blocks.
Rgba TyreSide(float u, float v)
{
    const float d = std::fabs(v - 0.5f) * 2.0f;
    if (d > 0.88f)
    {
        const float metal = 0.55f + 0.1f * Noise(u, v, 64.0f, 64);
        return {metal, metal, metal * 1.03f, 0.0f};
    }
    const float rubber = 0.07f + 0.02f * Noise(u, v, 96.0f, 96);
    if (d > 0.40f)
    {
        // A raised ring of lettering-like marks on the sidewall.
        const float marks = d > 0.55f && d < 0.68f && std::fmod(u * 40.0f, 1.0f) < 0.55f ? 0.05f : 0.0f;
        return {rubber + marks, rubber + marks, rubber + marks, 0.0f};
    }
    // Chevron blocks: 32 around, offset by the distance from the middle.
    const float phase = std::fmod(u * 32.0f + d * 1.4f, 1.0f);
    const float groove = phase < 0.22f || (d > 0.18f && d < 0.22f) ? 0.45f : 1.0f;
    const float value = rubber * groove;
    return {value, value, value, 0.0f};
}

// The wheel's face seen along the axle: a polished rim, five spokes, a dark hub between.
Rgba WheelFace(float u, float v)
{
    const float x = u - 0.5f;
    const float y = (v - 0.5f);
    const float r = 2.0f * std::sqrt(x * x + y * y);
    const float angle = std::atan2(y, x);
    const float spoke = std::fabs(std::remainder(angle, 2.0f * Pi / 5.0f)) * r;
    const float metal = 0.62f + 0.25f * (0.5f + 0.5f * std::cos(angle * 2.0f + 0.6f));
    const Rgba bright = {metal, metal, metal * 1.04f, 0.0f};
    const Rgba dark = {0.05f, 0.05f, 0.055f, 0.0f};
    if (r > 0.82f)
        return Mix(bright, dark, Smooth(0.9f, 0.98f, r) * 0.6f);
    if (r < 0.24f)
        return Mix(Rgba{0.3f, 0.3f, 0.32f, 0.0f}, bright, Smooth(0.16f, 0.22f, r));
    return Mix(bright, dark, Smooth(0.07f, 0.1f, spoke));
}

// Brushed metal: streaks along u.
Rgba Metal(float u, float v)
{
    const float streaks = 0.9f + 0.1f * Noise(u * 0.05f, v, 200.0f, 200);
    const float value = (0.32f + 0.12f * (1.0f - v)) * streaks;
    return {value, value, value * 1.05f, 0.0f};
}

// A nozzle's glow: white hot in the middle, orange toward the rim.
Rgba Glow(float u, float v)
{
    const float r = 2.0f * std::hypot(u - 0.5f, v - 0.5f);
    const float heat = Smooth(1.0f, 0.0f, r);
    return {1.0f, 0.45f + 0.5f * heat, 0.15f + 0.75f * heat * heat, 0.0f};
}

bool Build(const std::filesystem::path& path, const std::array<BandPainter, 4>& bands)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(Width) * BandHeight * 4 * 4);
    for (int band = 0; band < 4; ++band)
        for (int y = 0; y < BandHeight; ++y)
            for (int x = 0; x < Width; ++x)
            {
                const Rgba c = bands[static_cast<size_t>(band)]((static_cast<float>(x) + 0.5f) / Width,
                                                                (static_cast<float>(y) + 0.5f) / BandHeight);
                uint8_t* p = &bytes[((static_cast<size_t>(band) * BandHeight + y) * Width + x) * 4];
                for (int i = 0; i < 4; ++i)
                    p[i] = static_cast<uint8_t>(
                        std::lround(std::clamp(c[static_cast<size_t>(i)], 0.0f, 1.0f) * 255.0f));
            }
    if (stbi_write_png(path.string().c_str(), Width, BandHeight * 4, 4, bytes.data(), Width * 4))
        return true;
    std::fprintf(stderr, "build_car_textures: cannot write %s\n", path.string().c_str());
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
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::error_code fault;
    std::filesystem::create_directories(folder, fault);
    bool written = Build(folder / "car_body.png", {Paint, Glass, Trim, Lens});
    written = Build(folder / "car_gold.png", {GoldPaint, Glass, Trim, Lens}) && written;
    written = Build(folder / "car_parts.png", {TyreSide, WheelFace, Metal, Glow}) && written;
    return written ? 0 : 1;
}
