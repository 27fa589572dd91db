#include "tools/tracks/TrackProfile.h"

#include <algorithm>
#include <cmath>

namespace Vo
{

namespace
{

const float Pi = 3.14159265358979f;
// Curved parts of a section bend by at most this much between two points.
const float ArcStep = Pi / 16.0f;

Hx::Vec2 Normal(const Hx::Vec2& a, const Hx::Vec2& b)
{
    const float dx = b.x - a.x;
    const float dz = b.y - a.y;
    const float length = std::sqrt(dx * dx + dz * dz);
    return length > 0.0f ? Hx::Vec2(-dz / length, dx / length) : Hx::Vec2(0.0f, 1.0f);
}

void AddArc(std::vector<Hx::Vec2>& points, float cx, float cz, float r, float from, float to)
{
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(to - from) / ArcStep)));
    for (int i = 1; i <= steps; ++i)
    {
        const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        points.emplace_back(cx + r * std::cos(a), cz + r * std::sin(a));
    }
}

} // namespace

std::vector<Hx::Vec2> TrackProfile::RidingSurface() const
{
    std::vector<Hx::Vec2> points;
    const float half = width * 0.5f;
    if (shape == Tube)
    {
        // Around from the bottom, rising on the right first: the inside faces the centre.
        points.emplace_back(0.0f, 0.0f);
        AddArc(points, 0.0f, radius, radius, -Pi * 0.5f, Pi * 1.5f);
        return points;
    }
    // A lip turns a car riding up the wall back over the road, however fast it climbs: a quarter
    // round from the wall's top to a ceiling facing down.
    const float top = radius + wallHeight;
    if (shape == Pipe)
    {
        if (lip > 0.0f)
        {
            points.emplace_back(-half - radius + lip, top + lip);
            AddArc(points, -half - radius + lip, top, lip, Pi * 0.5f, Pi);
        }
        else if (wallHeight > 0.0f)
            points.emplace_back(-half - radius, top);
        points.emplace_back(-half - radius, radius);
        AddArc(points, -half, radius, radius, Pi, Pi * 1.5f);
    }
    else
    {
        points.emplace_back(-half, 0.0f);
    }
    points.emplace_back(half, 0.0f);
    if (shape == Pipe)
    {
        AddArc(points, half, radius, radius, Pi * 1.5f, Pi * 2.0f);
        if (wallHeight > 0.0f)
            points.emplace_back(half + radius, top);
        if (lip > 0.0f)
            AddArc(points, half + radius - lip, top, lip, 0.0f, Pi * 0.5f);
    }
    return points;
}

Hx::Vec2 TrackProfile::Reach() const
{
    Hx::Vec2 reach(0.0f, 0.0f);
    for (const Hx::Vec2& p : RidingSurface())
    {
        reach.x = std::max(reach.x, std::fabs(p.x));
        reach.y = std::max(reach.y, p.y);
    }
    return reach;
}

std::vector<TrackProfile::Segment> TrackProfile::Segments() const
{
    const std::vector<Hx::Vec2> inner = RidingSurface();
    const size_t count = inner.size();
    const bool closed = shape == Tube;
    // Each point of the underside lies a thickness behind the riding surface, along the mean
    // of its two segments' normals.
    std::vector<Hx::Vec2> segmentNormals;
    for (size_t i = 0; i + 1 < count; ++i)
        segmentNormals.push_back(Normal(inner[i], inner[i + 1]));
    std::vector<Hx::Vec2> outer;
    for (size_t i = 0; i < count; ++i)
    {
        Hx::Vec2 n;
        if (closed && (i == 0 || i + 1 == count))
            n = segmentNormals.front() + segmentNormals.back();
        else if (i == 0)
            n = segmentNormals.front();
        else if (i + 1 == count)
            n = segmentNormals.back();
        else
            n = segmentNormals[i - 1] + segmentNormals[i];
        const float length = std::sqrt(n.x * n.x + n.y * n.y);
        outer.emplace_back(inner[i].x - n.x / length * thickness, inner[i].y - n.y / length * thickness);
    }

    std::vector<Segment> segments;
    float across = 0.0f;
    const float half = width * 0.5f;
    for (size_t i = 0; i + 1 < count; ++i)
    {
        Segment s{inner[i], inner[i + 1], segmentNormals[i], Trim, 0.0f, 0.0f};
        const bool onRoad = shape != Tube && std::fabs(s.a.y) < 1e-4f && std::fabs(s.b.y) < 1e-4f;
        const float length = std::sqrt((s.b.x - s.a.x) * (s.b.x - s.a.x) + (s.b.y - s.a.y) * (s.b.y - s.a.y));
        if (onRoad)
        {
            s.surface = Road;
            s.u0 = (s.a.x + half) / width;
            s.u1 = (s.b.x + half) / width;
        }
        else
        {
            s.u0 = across;
            s.u1 = across + length / 4.0f;
        }
        across += length / 4.0f;
        segments.push_back(s);
    }
    // The underside runs back from right to left, facing away from the riding surface.
    for (size_t i = count - 1; i > 0; --i)
    {
        Segment s{outer[i], outer[i - 1], Normal(outer[i], outer[i - 1]), Trim, 0.0f, 1.0f};
        segments.push_back(s);
    }
    if (!closed)
    {
        segments.push_back({inner[count - 1], outer[count - 1], Normal(inner[count - 1], outer[count - 1]),
                            Trim, 0.0f, thickness / 4.0f});
        segments.push_back({outer[0], inner[0], Normal(outer[0], inner[0]), Trim, 0.0f, thickness / 4.0f});
    }
    return segments;
}

} // namespace Vo
