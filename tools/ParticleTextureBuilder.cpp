// Builds the particle textures into the data tree: textures/particles.ddsv, 64 square slices
// of particle shapes stacked top to bottom (a volume texture), and
// textures/particle_color.tga, 64 rows of colour over a particle's life.
// Usage: build_particle_textures DATA_DIR
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace
{

constexpr int Slices = 64;
constexpr int Side = 32;
constexpr int Rows = 64;
constexpr int Ages = 64;

struct Colour
{
    float r, g, b, a;
};

Colour Mix(const Colour& a, const Colour& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The coverage of slice `slice` at (x, y) in -1..1: soft blobs that shrink, a spark streak,
// a ring for boosts, a star for hits.
float Shape(int slice, float x, float y)
{
    const float r = std::sqrt(x * x + y * y);
    switch (slice)
    {
    case 1:
        return std::clamp(1.0f - std::fabs(y) * 6.0f, 0.0f, 1.0f) *
               std::clamp(1.0f - std::fabs(x), 0.0f, 1.0f);
    case 2:
        return std::clamp(1.0f - std::fabs(r - 0.75f) * 8.0f, 0.0f, 1.0f);
    case 3:
        return std::clamp(1.0f - r, 0.0f, 1.0f) *
               std::clamp(1.0f - std::min(std::fabs(x), std::fabs(y)) * 5.0f, 0.0f, 1.0f);
    default:
    {
        const float radius = 1.0f - 0.6f * static_cast<float>(slice % 16) / 16.0f;
        const float t = std::clamp(1.0f - r / radius, 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    }
    }
}

// Row `row` over the age 0..1: white fading, fire into smoke, boost blue, spark yellow,
// then greys.
Colour RowColour(int row, float age)
{
    switch (row)
    {
    case 0:
        return Mix({1, 1, 1, 1}, {1, 1, 1, 0}, age);
    case 1:
        return age < 0.4f ? Mix({1.0f, 0.8f, 0.3f, 1}, {0.9f, 0.3f, 0.05f, 0.9f}, age / 0.4f)
                          : Mix({0.9f, 0.3f, 0.05f, 0.9f}, {0.2f, 0.2f, 0.2f, 0}, (age - 0.4f) / 0.6f);
    case 2:
        return Mix({0.5f, 0.8f, 1.0f, 1}, {0.1f, 0.2f, 1.0f, 0}, age);
    case 3:
        return Mix({1.0f, 1.0f, 0.6f, 1}, {1.0f, 0.5f, 0.0f, 0}, age);
    default:
    {
        const float grey = 0.3f + 0.6f * static_cast<float>(row % 8) / 8.0f;
        return Mix({grey, grey, grey, 0.8f}, {grey, grey, grey, 0}, age);
    }
    }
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

    std::vector<uint8_t> volume(static_cast<size_t>(Side) * Side * Slices * 4);
    for (int slice = 0; slice < Slices; ++slice)
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
            {
                const float u = (x + 0.5f) / Side * 2.0f - 1.0f;
                const float v = (y + 0.5f) / Side * 2.0f - 1.0f;
                uint8_t* texel = &volume[((static_cast<size_t>(slice) * Side + y) * Side + x) * 4];
                texel[0] = texel[1] = texel[2] = 255;
                texel[3] = Byte(Shape(slice, u, v));
            }
    // The volume file holds a PNG image; the name marks it as a stack of slices.
    const std::string volumePath = (textures / "particles.ddsv").string();
    if (!stbi_write_png(volumePath.c_str(), Side, Side * Slices, 4, volume.data(), Side * 4))
    {
        std::fprintf(stderr, "build_particle_textures: cannot write %s\n", volumePath.c_str());
        return 1;
    }

    std::vector<uint8_t> strip(static_cast<size_t>(Ages) * Rows * 4);
    for (int row = 0; row < Rows; ++row)
        for (int age = 0; age < Ages; ++age)
        {
            const Colour c = RowColour(row, (age + 0.5f) / Ages);
            uint8_t* texel = &strip[(static_cast<size_t>(row) * Ages + age) * 4];
            texel[0] = Byte(c.r);
            texel[1] = Byte(c.g);
            texel[2] = Byte(c.b);
            texel[3] = Byte(c.a);
        }
    const std::string stripPath = (textures / "particle_color.tga").string();
    if (!stbi_write_tga(stripPath.c_str(), Ages, Rows, 4, strip.data()))
    {
        std::fprintf(stderr, "build_particle_textures: cannot write %s\n", stripPath.c_str());
        return 1;
    }
    return 0;
}
