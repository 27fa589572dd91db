// Builds textures/trackside.png, the picture of what stands beside the tracks (the track builder
// maps its meshes onto it): four bands of 64 rows across the picture's 256 columns, from the top
// concrete (supports, posts, backs of boards), red and white stripes (rails), black chevrons
// pointing right on yellow (bend boards; a board shows two of them) and a chequered banner with
// an orange middle (checkpoints). Every band repeats along its width.
// Usage: build_trackside_texture DATA_DIR
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{

constexpr int Width = 256;
constexpr int BandHeight = 64;

struct Colour
{
    float r, g, b;
};

// A small repeatable grain, -1 to 1, so that flat paint does not look like plastic.
float Grain(int x, int y)
{
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>(h & 0xffffu) / 32767.5f - 1.0f;
}

Colour Scale(const Colour& c, float s)
{
    return {c.r * s, c.g * s, c.b * s};
}

// Weathered concrete: panel joints every 64 columns and along the band's edges.
Colour Concrete(int x, int y)
{
    const Colour base{0.62f, 0.61f, 0.58f};
    const bool joint = x % 64 < 2 || y < 2 || y >= BandHeight - 2;
    return Scale(base, (joint ? 0.7f : 1.0f) + 0.06f * Grain(x, y) + 0.04f * Grain(x / 8, y / 8));
}

// Slanted red and white stripes between grey metal edges.
Colour Stripes(int x, int y)
{
    if (y < 6 || y >= BandHeight - 6)
        return Scale({0.55f, 0.57f, 0.6f}, 1.0f + 0.05f * Grain(x, y));
    const bool red = ((x + y) / 32) % 2 == 0;
    const Colour c = red ? Colour{0.8f, 0.12f, 0.1f} : Colour{0.93f, 0.93f, 0.9f};
    return Scale(c, 1.0f + 0.04f * Grain(x, y));
}

// Black chevrons pointing right on yellow, one every 64 columns, inside a black rim.
Colour Chevrons(int x, int y)
{
    const Colour black{0.06f, 0.06f, 0.06f};
    if (y < 4 || y >= BandHeight - 4)
        return black;
    const float from = 10.0f + 0.8f * (28.0f - std::fabs(static_cast<float>(y) - 31.5f));
    const float inside = static_cast<float>(x % 64) - from;
    if (inside >= 0.0f && inside < 16.0f)
        return black;
    return Scale({1.0f, 0.78f, 0.08f}, 1.0f + 0.03f * Grain(x, y));
}

// A chequered strip along the top and the bottom, an orange middle between white lines.
Colour Banner(int x, int y)
{
    if (y < 16 || y >= BandHeight - 16)
        return ((x / 8 + y / 8) % 2 == 0) ? Colour{0.95f, 0.95f, 0.95f} : Colour{0.05f, 0.05f, 0.05f};
    if (y < 19 || y >= BandHeight - 19)
        return {0.97f, 0.97f, 0.97f};
    return Scale({0.98f, 0.45f, 0.08f}, 1.0f + 0.03f * Grain(x, y));
}

uint8_t Byte(float value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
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
    Colour (*const bands[])(int, int) = {Concrete, Stripes, Chevrons, Banner};
    const int height = BandHeight * 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(Width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < Width; ++x)
        {
            const Colour c = bands[y / BandHeight](x, y % BandHeight);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * Width + x) * 3];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
        }
    const std::filesystem::path path = textures / "trackside.png";
    if (!stbi_write_png(path.string().c_str(), Width, height, 3, pixels.data(), Width * 3))
    {
        std::fprintf(stderr, "build_trackside_texture: cannot write %s\n", path.string().c_str());
        return 1;
    }
    return 0;
}
