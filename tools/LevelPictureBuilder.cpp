// Builds the level-select pictures into the data tree: textures/levelimage_<name>.tga for each
// track source, the track swept as the game sweeps it and drawn from above at an angle over a
// dusk sky; textures/levelimage_border.tga, the frame around a picture; and
// textures/levelimage_locked.tga, the padlock over a level not unlocked yet.
// Usage: build_level_pictures DATA_DIR SOURCE.track...
#include "tools/tracks/TrackSweep.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace
{

// The level pictures and the border share this size, so the frame lies exactly around a picture.
constexpr int Width = 256;
constexpr int Height = 144;
// The view: turned about the vertical, then looking down at this elevation.
constexpr float Yaw = 0.6f;
// In radians, about 43 degrees. Its sine, 0.68, weighs distance along the ground and its cosine,
// 0.73, weighs height in the picture's vertical.
constexpr float Elevation = 0.75f;
constexpr int LockSize = 128;

// Four bytes a pixel in the order red, green, blue, alpha, top row first. A new image is all zero
// and so fully transparent.
struct Image
{
    int width;
    int height;
    std::vector<uint8_t> pixels;

    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {}

    // Replaces the pixel, alpha included, without blending. Points outside the image are ignored,
    // and channels are clamped and rounded, so 0.5 becomes 128.
    void Put(int x, int y, float r, float g, float b, float a = 1.0f)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t* pixel =
            &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        const float channels[4] = {r, g, b, a};
        for (int i = 0; i < 4; ++i)
            pixel[i] = static_cast<uint8_t>(std::clamp(channels[i], 0.0f, 1.0f) * 255.0f + 0.5f);
    }
};

// u runs right, v runs up and depth grows towards the viewer, all in the track's own units.
struct Projected
{
    float u, v, depth;
};

// A turn about the vertical followed by a tilt, with no perspective: size does not shrink with
// distance, and depth changes evenly across a triangle. Height raises both v and depth, so higher
// parts cover lower ones at the same spot.
Projected Project(const Hx::Vec3& p)
{
    const float x = p.x * std::cos(Yaw) - p.y * std::sin(Yaw);
    const float y = p.x * std::sin(Yaw) + p.y * std::cos(Yaw);
    return {x, y * std::sin(Elevation) + p.z * std::cos(Elevation),
            -y * std::cos(Elevation) + p.z * std::sin(Elevation)};
}

// A flat-shaded surface of the track: its colour lit by the sun from the upper left.
struct Surface
{
    // Only borrowed: the sweep that owns the mesh must outlive the surface.
    const Vo::TrackMesh* mesh;
    float r, g, b;
};

void DrawSky(Image& image)
{
    for (int y = 0; y < image.height; ++y)
    {
        // Runs from 0 in the top row to 1 in the bottom one, from a dark blue (0.10, 0.12, 0.25)
        // to a warmer, lighter tone (0.45, 0.34, 0.37).
        const float t = static_cast<float>(y) / static_cast<float>(image.height - 1);
        for (int x = 0; x < image.width; ++x)
            image.Put(x, y, 0.10f + 0.35f * t, 0.12f + 0.22f * t, 0.25f + 0.12f * t);
    }
}

// Fits the track into the picture with a margin and fills its triangles nearest first by depth.
void DrawTrack(Image& image, const Surface* surfaces, int count)
{
    // The bounds start inside out, so the first corner sets all four. They span all the surfaces
    // together, which keeps trim and road in register.
    float minU = std::numeric_limits<float>::max(), maxU = -minU, minV = minU, maxV = -minU;
    for (int s = 0; s < count; ++s)
        for (const Vo::TrackMesh::Corner& corner : surfaces[s].mesh->GetCorners())
        {
            const Projected p = Project(corner.position);
            minU = std::min(minU, p.u);
            maxU = std::max(maxU, p.u);
            minV = std::min(minV, p.v);
            maxV = std::max(maxV, p.v);
        }
    const float margin = 10.0f;
    // The smaller ratio makes both directions fit, and the floor of 1 avoids dividing by zero for
    // a flat extent. A track of 500 by 100 units gets min(236 / 500, 124 / 100) = 0.472, is drawn
    // 47.2 pixels high and starts 48.4 from the bottom.
    const float scale = std::min((image.width - 2 * margin) / std::max(maxU - minU, 1.0f),
                                 (image.height - 2 * margin) / std::max(maxV - minV, 1.0f));
    const float offsetX = (image.width - (maxU - minU) * scale) * 0.5f;
    const float offsetY = (image.height - (maxV - minV) * scale) * 0.5f;
    // Holds the nearest depth drawn at each pixel, so triangles may come in any order. The
    // starting value also marks pixels without track, which the rim below relies on.
    std::vector<float> depth(static_cast<size_t>(image.width) * static_cast<size_t>(image.height),
                             -std::numeric_limits<float>::max());
    const Hx::Vec3 sun = Hx::Vec3(-0.4f, -0.5f, 0.77f).Normalize();
    for (int s = 0; s < count; ++s)
    {
        const std::vector<Vo::TrackMesh::Corner>& corners = surfaces[s].mesh->GetCorners();
        for (size_t i = 0; i + 2 < corners.size(); i += 3)
        {
            const Hx::Vec3 normal = (corners[i + 1].position - corners[i].position)
                                        .Cross(corners[i + 2].position - corners[i].position);
            const float length = normal.Length();
            // The absolute value lights both sides of a triangle alike, so its winding does not
            // matter. Light runs from 0.35 for a face edge-on to the sun up to 1 for one square to
            // it; a triangle without area has no normal and gets 0.35.
            const float light = 0.35f + 0.65f * (length > 0.0f ? std::fabs(normal.Dot(sun)) / length : 0.0f);
            float x[3], y[3], z[3];
            for (int k = 0; k < 3; ++k)
            {
                const Projected p = Project(corners[i + static_cast<size_t>(k)].position);
                x[k] = offsetX + (p.u - minU) * scale;
                // v points up while image rows count down, hence the flip.
                y[k] = static_cast<float>(image.height) - (offsetY + (p.v - minV) * scale);
                z[k] = p.depth;
            }
            // Twice the signed area in pixels. The weights below are divided by it, so slivers
            // close to zero are skipped.
            const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
            if (std::fabs(area) < 1e-6f)
                continue;
            // The triangle's bounding box, clipped to the picture; a triangle wholly outside gives
            // an empty range.
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}))));
            const int x1 =
                std::min(image.width - 1, static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({y[0], y[1], y[2]}))));
            const int y1 =
                std::min(image.height - 1, static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]}))));
            for (int py = y0; py <= y1; ++py)
                for (int px = x0; px <= x1; ++px)
                {
                    const float cx = static_cast<float>(px) + 0.5f;
                    const float cy = static_cast<float>(py) + 0.5f;
                    // Each weight is the share of the area facing one corner, and all three are
                    // non-negative inside. Dividing by the signed area makes this hold for either
                    // winding. For corners (0, 0), (4, 0), (0, 4) the area is 16, and pixel (1,
                    // 1), taken at its centre (1.5, 1.5), gets 0.25, 0.375 and 0.375.
                    const float w0 = ((x[1] - cx) * (y[2] - cy) - (x[2] - cx) * (y[1] - cy)) / area;
                    const float w1 = ((x[2] - cx) * (y[0] - cy) - (x[0] - cx) * (y[2] - cy)) / area;
                    const float w2 = 1.0f - w0 - w1;
                    if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f)
                        continue;
                    const float d = w0 * z[0] + w1 * z[1] + w2 * z[2];
                    float& stored = depth[static_cast<size_t>(py) * static_cast<size_t>(image.width) +
                                          static_cast<size_t>(px)];
                    // On equal depth the pixel drawn first stays, so the order of the surfaces
                    // decides ties.
                    if (d <= stored)
                        continue;
                    stored = d;
                    image.Put(px, py, surfaces[s].r * light, surfaces[s].g * light, surfaces[s].b * light);
                }
        }
    }
    // A dark rim of two pixels keeps a road that is long and narrow at this scale legible
    // over the sky.
    const auto isTrack = [&](int x, int y)
    {
        // Positions outside the picture count as no track, which lets the search below run over
        // the edges.
        return x >= 0 && y >= 0 && x < image.width && y < image.height &&
               depth[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] >
                   -std::numeric_limits<float>::max();
    };
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            if (isTrack(x, y))
                continue;
            bool nearTrack = false;
            for (int dy = -2; dy <= 2 && !nearTrack; ++dy)
                for (int dx = -2; dx <= 2 && !nearTrack; ++dx)
                    nearTrack = isTrack(x + dx, y + dy);
            // Only the colour is written and not the depth, so a rim pixel never counts as track
            // and the rim cannot spread as the scan goes on.
            if (nearTrack)
                image.Put(x, y, 0.04f, 0.04f, 0.07f);
        }
}

// A light frame a few pixels wide around a clear middle.
Image Border()
{
    Image image(Width, Height);
    const int edge = 3;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if (x < edge || y < edge || x >= Width - edge || y >= Height - edge)
                image.Put(x, y, 0.85f, 0.9f, 1.0f);
            else
                image.Put(x, y, 0.0f, 0.0f, 0.0f, 0.0f);
    return image;
}

// A padlock on a dimmed square: the shackle a thick arc over the body, the keyhole cut out.
Image Lock()
{
    Image image(LockSize, LockSize);
    // The centre, 64. The body spans 30 to 98 across and 58 to 110 down. The shackle is the upper
    // half of a ring around (64, 58) with radii 18 and 28, so its ends meet the body's top. The
    // keyhole is a circle of radius 7 around (64, 78) with a slot 6 wide below it, down to 96.
    const float c = LockSize * 0.5f;
    for (int y = 0; y < LockSize; ++y)
        for (int x = 0; x < LockSize; ++x)
        {
            const float fx = static_cast<float>(x) + 0.5f;
            const float fy = static_cast<float>(y) + 0.5f;
            const bool body = fx > c - 34 && fx < c + 34 && fy > c - 6 && fy < c + 46;
            const float ring = std::hypot(fx - c, fy - (c - 6));
            const bool shackle = fy < c - 6 && ring > 18 && ring < 28;
            const bool keyhole = std::hypot(fx - c, fy - (c + 14)) < 7 ||
                                 (std::fabs(fx - c) < 3 && fy > c + 14 && fy < c + 32);
            // Keyhole and surroundings get the same black at 0.45 alpha, so what lies beneath
            // shows through dimmed.
            if ((body && !keyhole) || shackle)
                image.Put(x, y, 0.95f, 0.8f, 0.25f);
            else
                image.Put(x, y, 0.0f, 0.0f, 0.0f, 0.45f);
        }
    return image;
}

// Reports a failure and returns false, leaving it to the caller to go on or stop.
bool Write(const std::filesystem::path& path, const Image& image)
{
    if (stbi_write_tga(path.string().c_str(), image.width, image.height, 4, image.pixels.data()))
        return true;
    std::fprintf(stderr, "build_level_pictures: cannot write %s\n", path.string().c_str());
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: build_level_pictures DATA_DIR SOURCE.track...\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "textures";
    std::filesystem::create_directories(folder);
    bool written =
        Write(folder / "levelimage_border.tga", Border()) && Write(folder / "levelimage_locked.tga", Lock());
    // A source that cannot be swept ends the run at once, with the pictures made so far left in
    // place; a picture that cannot be written only changes the exit code.
    for (int i = 2; i < argc; ++i)
    {
        Vo::TrackSweep sweep;
        std::string error;
        if (!sweep.BuildFromFile(argv[i], error))
        {
            std::fprintf(stderr, "build_level_pictures: %s\n", error.c_str());
            return 1;
        }
        Image picture(Width, Height);
        DrawSky(picture);
        // Trim comes before road, so trim wins where both have the same depth.
        const Surface surfaces[] = {{&sweep.GetTrim(), 0.75f, 0.55f, 0.3f},
                                    {&sweep.GetRoad(), 0.55f, 0.58f, 0.65f}};
        DrawTrack(picture, surfaces, 2);
        // The file name without folder and extension: tracks/loop.track gives levelimage_loop.tga.
        // Sources that share a stem write to the same picture.
        const std::string name = std::filesystem::path(argv[i]).stem().string();
        // Write stands before `written` so that it runs even after an earlier picture failed.
        written = Write(folder / ("levelimage_" + name + ".tga"), picture) && written;
    }
    return written ? 0 : 1;
}
