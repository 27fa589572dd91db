/*
 * Builds flat-shaded scenery from separate triangles and writes it as a raw mesh file. Every shape
 * comes down to AddTriangle, the one place that appends corners and widens the bounds, so the two
 * stay in step. Positions stay in the caller's coordinates until WriteRaw shifts copies of them by
 * the origin.
 */
#include "tools/scenery/SceneryMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace Vo
{

namespace
{

// Clamping keeps a channel from spilling into its neighbour's byte, and the added half rounds to
// nearest: Water with (0, 0.5, 1) packs to 0xC00080FF.
uint32_t Pack(SceneryMesh::Colour c, SceneryMesh::Finish finish)
{
    auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return static_cast<uint32_t>(finish) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

} // namespace

void SceneryMesh::AddTriangle(const Hx::Vec3& a, const Hx::Vec3& b, const Hx::Vec3& c, Colour colour,
                              Finish finish, const float (&uv)[6])
{
    // The cross product is twice the area long, so repeated or collinear points are dropped before
    // a normal without direction is normalised. It points to the side that sees a, b, c
    // counterclockwise.
    Hx::Vec3 normal = (b - a).Cross(c - a);
    if (normal.LengthSq() < 1e-12f)
        return;
    normal = normal.Normalize();
    // The first kept corner seeds both bounds, so they never take in their starting values.
    if (corners.empty())
        minimum = maximum = a;
    const Hx::Vec3* points[] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i)
    {
        Hx::RawMeshCorner corner;
        corner.position = *points[i];
        corner.normal = normal;
        corner.color = Pack(colour, finish);
        corner.u = uv[2 * i];
        corner.v = uv[2 * i + 1];
        corner.tangent = (b - a).Normalize();
        corner.binormal = normal.Cross(corner.tangent);
        corners.push_back(corner);
        minimum = Hx::Vec3(std::min(minimum.x, corner.position.x), std::min(minimum.y, corner.position.y),
                           std::min(minimum.z, corner.position.z));
        maximum = Hx::Vec3(std::max(maximum.x, corner.position.x), std::max(maximum.y, corner.position.y),
                           std::max(maximum.z, corner.position.z));
    }
}

void SceneryMesh::AddQuad(const Hx::Vec3& a, const Hx::Vec3& b, const Hx::Vec3& c, const Hx::Vec3& d,
                          Colour colour, Finish finish, float u0, float v0, float u1, float v1)
{
    AddTriangle(a, b, c, colour, finish, {u0, v0, u1, v0, u1, v1});
    AddTriangle(a, c, d, colour, finish, {u0, v0, u1, v1, u0, v1});
}

void SceneryMesh::AddBox(const Hx::Vec3& base, const Hx::Vec3& along, float length, float width, float height,
                         Colour walls, Finish finish, Colour roof, float uStart)
{
    // Only the level part of `along` counts, so it must not be vertical. The corners run
    // counterclockwise from above, which turns the walls outward: along (1, 0, 0), 10 by 4, gives
    // (-5, -2), (5, -2), (5, 2), (-5, 2) round the base.
    const Hx::Vec3 x = Hx::Vec3(along.x, along.y, 0.0f).Normalize();
    const Hx::Vec3 y(-x.y, x.x, 0.0f);
    const Hx::Vec3 up(0.0f, 0.0f, height);
    const Hx::Vec3 ground[4] = {
        base - x * (length * 0.5f) - y * (width * 0.5f), base + x * (length * 0.5f) - y * (width * 0.5f),
        base + x * (length * 0.5f) + y * (width * 0.5f), base - x * (length * 0.5f) + y * (width * 0.5f)};
    float u = uStart;
    for (int i = 0; i < 4; ++i)
    {
        const Hx::Vec3& a = ground[i];
        const Hx::Vec3& b = ground[(i + 1) % 4];
        const float side = (b - a).Length();
        AddQuad(a, b, b + up, a + up, walls, finish, u, 0.0f, u + side, height);
        // Carries the texture on round the corner: a 10 by 4 box from `uStart` 0 has walls
        // starting at 0, 10, 14 and 24.
        u += side;
    }
    AddQuad(ground[0] + up, ground[1] + up, ground[2] + up, ground[3] + up, roof, Plain, 0.0f, 0.0f, length,
            width);
}

void SceneryMesh::AddPrism(const Hx::Vec3& base, float radius, float height, int sides, Colour walls,
                           Finish finish, Colour top)
{
    const Hx::Vec3 up(0.0f, 0.0f, height);
    const float step = 6.2831853f / static_cast<float>(sides);
    for (int i = 0; i < sides; ++i)
    {
        const Hx::Vec3 a = base + Hx::Vec3(std::cos(step * i), std::sin(step * i), 0.0f) * radius;
        const Hx::Vec3 b = base + Hx::Vec3(std::cos(step * (i + 1)), std::sin(step * (i + 1)), 0.0f) * radius;
        // u follows the arc, not the flat side: with radius 2 and 6 sides each wall gets about
        // 2.09 of u though it is 2 wide.
        const float u = radius * step * static_cast<float>(i);
        AddQuad(a, b, b + up, a + up, walls, finish, u, 0.0f, u + radius * step, height);
        AddTriangle(base + up, a + up, b + up, top, Plain, {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f});
    }
}

bool SceneryMesh::WriteRaw(const std::string& path, const Hx::Vec3& origin, std::string& error) const
{
    // A 12-byte header (version, angle, triangle count) comes before the corners, which
    // AddTriangle adds three at a time, so the count matches them exactly.
    std::vector<uint8_t> raw(12 + corners.size() * Hx::RawMeshCorner::FileSize);
    const int32_t version = 1001;
    const float maxAngle = 5.0f;
    const uint32_t triangles = static_cast<uint32_t>(TriangleCount());
    std::memcpy(raw.data(), &version, 4);
    std::memcpy(raw.data() + 4, &maxAngle, 4);
    std::memcpy(raw.data() + 8, &triangles, 4);
    for (size_t i = 0; i < corners.size(); ++i)
    {
        Hx::RawMeshCorner moved = corners[i];
        moved.position = moved.position - origin;
        moved.Write(raw.data() + 12 + i * Hx::RawMeshCorner::FileSize);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A stream that failed to open also refuses the write, so one test covers both.
    if (!out.write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size())))
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace Vo
