/*
 * Keeps an image as floats in memory and turns it into 8-bit PNG only when written. The drawing
 * methods work out which pixels a shape touches and how much of each it covers, then pass through
 * one blend step that clips to the picture and composites over what is there. Order of calls
 * therefore matters: later shapes cover earlier ones. Nothing reaches disk until the final write,
 * which leaves the pixels unchanged.
 */
#pragma once
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

// A picture the content tools draw in floating-point RGBA, blended by alpha, and write as PNG.
struct Rgba
{
    float r, g, b, a;
};

class Picture
{
public:
    // Starts fully transparent; widening to size_t before multiplying keeps the product out of int
    // range limits.
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0.0f) {}

    // Blends the colour over the pixel by the colour's alpha times the coverage.
    void Blend(int x, int y, const Rgba& c, float coverage = 1.0f)
    {
        // Clipping here lets discs and polygons run past the picture's edges.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        float* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
        const float outA = a + p[3] * (1.0f - a);
        // Both layers are clear, so dividing by outA would be a division by zero.
        if (outA <= 0.0f)
            return;
        // Stored colour is not multiplied by alpha, hence the division: white at alpha 0.5 stays
        // 1.0 over a clear pixel but gives 0.5 over opaque black.
        p[0] = (c.r * a + p[0] * p[3] * (1.0f - a)) / outA;
        p[1] = (c.g * a + p[1] * p[3] * (1.0f - a)) / outA;
        p[2] = (c.b * a + p[2] * p[3] * (1.0f - a)) / outA;
        p[3] = outA;
    }

    void Fill(int x0, int y0, int x1, int y1, const Rgba& c)
    {
        // x1 and y1 are exclusive, so adjoining rectangles share no pixels.
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
                Blend(x, y, c);
    }

    // Top colour to bottom colour.
    void Gradient(const Rgba& top, const Rgba& bottom)
    {
        for (int y = 0; y < height; ++y)
        {
            const float t = static_cast<float>(y) / static_cast<float>(height - 1);
            const Rgba c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                         top.b + (bottom.b - top.b) * t, 1.0f};
            for (int x = 0; x < width; ++x)
                Blend(x, y, c);
        }
    }

    // A disc, or a ring when `inner` is above 0, with a soft pixel edge.
    void Disc(float cx, float cy, float radius, const Rgba& c, float inner = 0.0f)
    {
        for (int y = static_cast<int>(cy - radius - 1); y <= static_cast<int>(cy + radius + 1); ++y)
            for (int x = static_cast<int>(cx - radius - 1); x <= static_cast<int>(cx + radius + 1); ++x)
            {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                // With radius 10, coverage is 1 at distance 9.5, 0.5 at 10 and 0 at 10.5.
                const float outer = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
                // Without the test for 0, a pixel centred on a full disc would get only half
                // coverage.
                const float hole = inner > 0.0f ? std::clamp(d - inner + 0.5f, 0.0f, 1.0f) : 1.0f;
                Blend(x, y, c, outer * hole);
            }
    }

    // A filled convex polygon, sampled four times per pixel.
    void Polygon(const std::vector<std::pair<float, float>>& points, const Rgba& c)
    {
        float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
        for (const auto& [x, y] : points)
        {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        for (int y = static_cast<int>(minY); y <= static_cast<int>(maxY); ++y)
            for (int x = static_cast<int>(minX); x <= static_cast<int>(maxX); ++x)
            {
                int inside = 0;
                for (const float sx : {0.25f, 0.75f})
                    for (const float sy : {0.25f, 0.75f})
                        inside += Contains(points, x + sx, y + sy) ? 1 : 0;
                // Blending once with the share of samples, such as 3 of 4 as 0.75, keeps
                // translucent colours from building up.
                if (inside)
                    Blend(x, y, c, inside / 4.0f);
            }
    }

    bool Write(const std::filesystem::path& path) const
    {
        std::vector<uint8_t> bytes(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i)
            bytes[i] = static_cast<uint8_t>(std::lround(std::clamp(pixels[i], 0.0f, 1.0f) * 255.0f));
        if (stbi_write_png(path.string().c_str(), width, height, 4, bytes.data(), width * 4))
            return true;
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        return false;
    }

    const int width;
    const int height;

private:
    static bool Contains(const std::vector<std::pair<float, float>>& points, float x, float y)
    {
        bool inside = false;
        // Starting j at the last point includes the closing edge.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            // The first test also rules out horizontal edges, so yj - yi is never zero when
            // divided by.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        return inside;
    }

    std::vector<float> pixels;
};
