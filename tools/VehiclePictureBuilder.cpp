// Builds the vehicle-select pictures into the data tree from the vehicles' own models: each car
// drawn from its model sources (content-src/models/) seen from ahead and to its left, its body
// in its paint colour, glass, trim, lamps and wheels in theirs, over a dark backdrop:
// textures/vehicle_<name>.tga while unlocked, textures/vehicle_<name>_locked.tga (grey, barred),
// and textures/levelimage_none.tga, the picture of an entry without one.
// Usage: build_vehicle_pictures DATA_DIR MODEL_DIR
#include "tools/models/ModelMesh.h"
#include "tools/models/ModelSource.h"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{

constexpr int Width = 128;
constexpr int Height = 64;
// Each pixel is the mean of this many samples across and down.
constexpr int Samples = 3;

using Colour = std::array<float, 3>;

struct Car
{
    const char* name;
    const char* body;
    Colour paint;
    // Where the body sits over the wheels' centres, as the menu shows it.
    float bodyHeight;
};

const Car Cars[] = {
    {"vizaviroziv", "car_body", {0.75f, 0.12f, 0.08f}, 0.3f},
    {"zuviraz", "van_body", {0.24f, 0.47f, 0.82f}, 0.65f},
    {"vuvarizerare", "car_body", {0.98f, 0.74f, 0.24f}, 0.3f},
};

// The wheel centres under a body, as the menu's dummies place them.
const Hx::Vec3 Wheels[] = {
    {-0.85f, -1.2f, 0.0f}, {-0.85f, 1.25f, 0.0f}, {0.85f, -1.2f, 0.0f}, {0.85f, 1.25f, 0.0f}};

// The plain colour of each texture band: the body's paint, glass, trim and lamps; the wheel's
// rubber, rim, metal and glow. A band of -1 shines by itself.
const Colour BodyBands[] = {{1, 1, 1}, {0.2f, 0.3f, 0.42f}, {0.1f, 0.1f, 0.11f}, {1, 1, 1}};
const Colour PartBands[] = {{0.08f, 0.08f, 0.08f}, {0.7f, 0.7f, 0.74f}, {0.4f, 0.4f, 0.42f}, {1, 0.7f, 0.4f}};

struct Triangle
{
    Hx::Vec3 p[3];
    Colour colour;
};

class Canvas
{
public:
    Canvas() : colour(Size(), {0.094f, 0.11f, 0.14f}), depth(Size(), std::numeric_limits<float>::max()) {}

    // Seen from ahead and to the left, a little from above; x right and y down on the picture.
    static Hx::Vec3 View(const Hx::Vec3& p)
    {
        const float yaw = 2.4f;
        const float pitch = 0.32f;
        const float x = p.x * std::cos(yaw) - p.y * std::sin(yaw);
        const float y = p.x * std::sin(yaw) + p.y * std::cos(yaw);
        return Hx::Vec3(x, p.z * std::cos(pitch) + y * std::sin(pitch),
                        y * std::cos(pitch) - p.z * std::sin(pitch));
    }

    void Draw(const std::vector<Triangle>& triangles)
    {
        // The whole model fills the picture but for a margin.
        float low[2] = {1e9f, 1e9f};
        float high[2] = {-1e9f, -1e9f};
        for (const Triangle& t : triangles)
            for (const Hx::Vec3& p : t.p)
            {
                const Hx::Vec3 v = View(p);
                low[0] = std::min(low[0], v.x), high[0] = std::max(high[0], v.x);
                low[1] = std::min(low[1], v.y), high[1] = std::max(high[1], v.y);
            }
        const float w = static_cast<float>(Width * Samples);
        const float h = static_cast<float>(Height * Samples);
        const float scale = 0.86f * std::min(w / (high[0] - low[0]), h / (high[1] - low[1]));
        const float cx = 0.5f * (low[0] + high[0]);
        const float cy = 0.5f * (low[1] + high[1]);
        const Hx::Vec3 light = Hx::Vec3(-0.4f, 0.5f, 0.75f).Normalize();
        for (const Triangle& t : triangles)
        {
            Hx::Vec3 s[3];
            for (int i = 0; i < 3; ++i)
            {
                const Hx::Vec3 v = View(t.p[i]);
                s[i] = Hx::Vec3(0.5f * w + (v.x - cx) * scale, 0.5f * h - (v.y - cy) * scale, v.z);
            }
            Hx::Vec3 normal = (t.p[1] - t.p[0]).Cross(t.p[2] - t.p[0]);
            if (normal.Length() <= 0.0f)
                continue;
            normal.NormalizeThis();
            const float lit = 0.35f + 0.65f * std::max(0.0f, normal.Dot(light));
            Fill(s, {t.colour[0] * lit, t.colour[1] * lit, t.colour[2] * lit});
        }
    }

    std::vector<uint8_t> Pixels(bool locked) const
    {
        std::vector<uint8_t> out(static_cast<size_t>(Width) * Height * 4);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
            {
                Colour sum = {0, 0, 0};
                for (int j = 0; j < Samples; ++j)
                    for (int i = 0; i < Samples; ++i)
                        for (int c = 0; c < 3; ++c)
                            sum[c] += colour[static_cast<size_t>((y * Samples + j) * Width * Samples +
                                                                 x * Samples + i)][c];
                const float grey = (sum[0] + sum[1] + sum[2]) / 3.0f;
                uint8_t* p = &out[(static_cast<size_t>(y) * Width + x) * 4];
                for (int c = 0; c < 3; ++c)
                {
                    const float value = (locked ? grey : sum[c]) / (Samples * Samples);
                    p[c] = static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
                }
                p[3] = 255;
                // A red bar across the locked car.
                if (locked && y >= x / 2 && y < x / 2 + 3)
                    p[0] = 200, p[1] = 40, p[2] = 40;
            }
        return out;
    }

private:
    static size_t Size() { return static_cast<size_t>(Width) * Height * Samples * Samples; }

    // The triangle's samples nearer than what lies there already.
    void Fill(const Hx::Vec3 (&s)[3], const Colour& c)
    {
        const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        if (std::fabs(area) < 1e-9f)
            return;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        const int x1 =
            std::min(Width * Samples - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        const int y1 =
            std::min(Height * Samples - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
            {
                const float px = static_cast<float>(x) + 0.5f;
                const float py = static_cast<float>(y) + 0.5f;
                const float a = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
                const float b = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
                const float g = 1.0f - a - b;
                if (a < 0.0f || b < 0.0f || g < 0.0f)
                    continue;
                const float z = a * s[0].z + b * s[1].z + g * s[2].z;
                const size_t at = static_cast<size_t>(y) * Width * Samples + static_cast<size_t>(x);
                if (z >= depth[at])
                    continue;
                depth[at] = z;
                colour[at] = c;
            }
    }

    std::vector<Colour> colour;
    std::vector<float> depth;
};

bool Load(const std::filesystem::path& path, Vo::ModelMesh& mesh)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Vo::ModelSource source;
    std::string error;
    if (!in || !source.Parse(text, path.filename().string(), error))
    {
        std::fprintf(stderr, "build_vehicle_pictures: %s\n",
                     error.empty() ? path.string().c_str() : error.c_str());
        return false;
    }
    for (const Vo::ModelShape& shape : source.GetShapes())
        mesh.Add(shape);
    return true;
}

// The mesh's triangles moved by `offset`, each in the plain colour of its band and vertex
// colour; painted faces take `paint`.
void Append(const Vo::ModelMesh& mesh, const Hx::Vec3& offset, const Colour (&bands)[4], const Colour& paint,
            std::vector<Triangle>& out)
{
    const std::vector<Hx::RawMeshCorner>& corners = mesh.GetCorners();
    for (size_t i = 0; i + 2 < corners.size(); i += 3)
    {
        const Hx::RawMeshCorner& c = corners[i];
        const float v = (corners[i].v + corners[i + 1].v + corners[i + 2].v) / 3.0f;
        const Colour& band = bands[std::clamp(static_cast<int>(v * 4.0f), 0, 3)];
        const bool painted = (c.color >> 24) == 255;
        Triangle t;
        for (int k = 0; k < 3; ++k)
        {
            t.p[k] = corners[i + static_cast<size_t>(k)].position + offset;
            const float vertex = static_cast<float>((c.color >> (16 - 8 * k)) & 0xFF) / 255.0f;
            t.colour[static_cast<size_t>(k)] =
                band[static_cast<size_t>(k)] * (painted ? paint[static_cast<size_t>(k)] : vertex);
        }
        out.push_back(t);
    }
}

bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& picture)
{
    if (stbi_write_tga(path.string().c_str(), Width, Height, 4, picture.data()))
        return true;
    std::fprintf(stderr, "build_vehicle_pictures: cannot write %s\n", path.string().c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: build_vehicle_pictures DATA_DIR MODEL_DIR\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    const std::filesystem::path models = argv[2];
    std::filesystem::create_directories(folder);
    Vo::ModelMesh tyre;
    bool written = Load(models / "car_tyre.txt", tyre);
    for (const Car& car : Cars)
    {
        Vo::ModelMesh body;
        if (!Load(models / (std::string(car.body) + ".txt"), body))
        {
            written = false;
            continue;
        }
        std::vector<Triangle> triangles;
        Append(body, Hx::Vec3(0.0f, 0.0f, car.bodyHeight), BodyBands, car.paint, triangles);
        for (const Hx::Vec3& wheel : Wheels)
            Append(tyre, wheel, PartBands, car.paint, triangles);
        Canvas canvas;
        canvas.Draw(triangles);
        written =
            Write(folder / ("vehicle_" + std::string(car.name) + ".tga"), canvas.Pixels(false)) && written;
        written = Write(folder / ("vehicle_" + std::string(car.name) + "_locked.tga"), canvas.Pixels(true)) &&
                  written;
    }
    std::vector<uint8_t> none(static_cast<size_t>(Width) * Height * 4);
    for (size_t i = 0; i < none.size(); i += 4)
        none[i] = 40, none[i + 1] = 40, none[i + 2] = 48, none[i + 3] = 255;
    written = Write(folder / "levelimage_none.tga", none) && written;
    return written ? 0 : 1;
}
