#include "hexmoor/math/BezierPath.h"

#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/math/CubicBezierPoint.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

// The finest step of t is 2^-16 of a segment: far below what paths of any sensible size
// need, and it bounds the samples of one segment to 2^16.
constexpr int MaxSplits = 15;

} // namespace

void BezierPath::AddPoint(const Hx::Vec3& point)
{
    points.push_back(point);
    const int count = GetNumPoints();
    if (count < 2)
        return;
    // The end handles lie on their end points.
    handles.push_back(points[count - 2]);
    handles.push_back(point);
    ComputeHandles(count - 2);
}

void BezierPath::SetPoint(const Hx::Vec3& point, int index)
{
    if (!CheckIndex(index))
        return;
    points[index] = point;
    RebuildHandles();
    RebuildLengthTable();
}

void BezierPath::RemovePoint(int index)
{
    if (!CheckIndex(index))
        return;
    points.erase(points.begin() + index);
    RebuildHandles();
    RebuildLengthTable();
}

Hx::Vec3& BezierPath::GetPoint(int index)
{
    if (!CheckIndex(index))
    {
        // The caller gets somewhere harmless to read and write instead of past the end.
        static Hx::Vec3 nowhere;
        nowhere = Hx::Vec3();
        return nowhere;
    }
    return points[index];
}

void BezierPath::RebuildLengthTable()
{
    table.clear();
    samples.clear();
    totalLength = 0.0f;
    if (GetNumPoints() < 2)
        return;
    table.push_back({0, 0.0f, 0.0f});
    samples.push_back(points[0]);
    double length = 0.0;
    for (int i = 0; i + 1 < GetNumPoints(); ++i)
        SubdivideSegment(i, length);
    totalLength = static_cast<float>(length);
}

Hx::Vec3 BezierPath::GetPointAtDistance(float distance) const
{
    if (points.empty())
        return Hx::Vec3();
    if (points.size() == 1 || distance <= 0.0f)
        return points.front();
    if (distance >= totalLength)
        return points.back();

    const auto above = std::lower_bound(table.begin(), table.end(), distance,
                                        [](const TableEntry& entry, float d) { return entry.distance < d; });
    if (above == table.end())
        return points.back();
    if (above->distance == distance || above == table.begin())
        return EvaluateSegment(above->segment, above->t);
    // The entry below, as a parameter of the segment above: a segment's last entry (t = 1)
    // is the next segment's start (t = 0).
    const TableEntry& below = *(above - 1);
    const float belowT = below.t - static_cast<float>(above->segment - below.segment);
    const float span = above->distance - below.distance;
    const float t = span > 0.0f ? belowT + (above->t - belowT) * (distance - below.distance) / span : belowT;
    return EvaluateSegment(above->segment, t);
}

Hx::Vec3 BezierPath::EvaluateParam(float u) const
{
    if (points.empty())
        return Hx::Vec3();
    if (points.size() == 1)
        return points.front();
    const float whole = std::floor(u);
    const int segment = static_cast<int>(std::clamp(whole, 0.0f, static_cast<float>(points.size() - 2)));
    return EvaluateSegment(segment, u - static_cast<float>(segment));
}

void BezierPath::DebugDraw() const
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw)
        return;
    draw->VSetShapeColor(Hx::Vec3(0, 0, 1));
    for (const Hx::Vec3& point : points)
        draw->VDrawPoint(point);
    draw->VSetLineColor(Hx::Vec3(0, 1, 0));
    for (std::size_t i = 1; i < samples.size(); ++i)
        draw->VDrawLine(samples[i - 1], samples[i]);
}

void BezierPath::RebuildHandles()
{
    // Every handle anew, exactly as adding the points one by one sets them: an edited path
    // has the shape it will have when it is loaded again.
    const int count = GetNumPoints();
    handles.assign(count >= 2 ? 2 * (count - 1) : 0, Hx::Vec3());
    if (count < 2)
        return;
    for (int i = 0; i + 1 < count; ++i)
    {
        handles[2 * i] = points[i];
        handles[2 * i + 1] = points[i + 1];
    }
    for (int i = 1; i + 1 < count; ++i)
        ComputeHandles(i);
}

void BezierPath::ComputeHandles(int index)
{
    if (index <= 0 || index >= GetNumPoints() - 1)
        return;
    const Hx::Vec3 d = points[index + 1] - points[index - 1];
    const Hx::Vec3& point = points[index];
    if (d.LengthSq() < 0.0001f)
    {
        handles[2 * index - 1] = point;
        handles[2 * index] = point;
        return;
    }
    handles[2 * index - 1] = point - d * 0.25f;
    handles[2 * index] = point + d * 0.25f;
}

Hx::Vec3 BezierPath::EvaluateSegment(int segment, float t) const
{
    return Hx::CubicBezierPoint(points[segment], handles[2 * segment], handles[2 * segment + 1],
                                points[segment + 1], t);
}

void BezierPath::SubdivideSegment(int segment, double& length)
{
    // Relative to the segment's start: far from the origin, the rounding of absolute
    // positions would look like curvature that never goes away.
    const Hx::Vec3& origin = points[segment];
    const Hx::Vec3 p1 = handles[2 * segment] - origin;
    const Hx::Vec3 p2 = handles[2 * segment + 1] - origin;
    const Hx::Vec3 p3 = points[segment + 1] - origin;
    const auto evaluate = [&](float t) { return Hx::CubicBezierPoint(Hx::Vec3(), p1, p2, p3, t); };

    // The ends still to reach, nearest last, first the halves at 0.5 and 1. An end is split
    // while the curve's midpoint strays from the chord's midpoint, at most MaxSplits times
    // over, so a path of absurd size still ends.
    struct End
    {
        float t;
        Hx::Vec3 point;
        int splits;
    };
    std::array<End, MaxSplits + 2> ends;
    ends[0] = {1.0f, p3, 0};
    ends[1] = {0.5f, evaluate(0.5f), 0};
    size_t count = 2;
    float lastT = 0.0f;
    Hx::Vec3 last;
    while (count > 0)
    {
        End& end = ends[count - 1];
        const float mid = 0.5f * (lastT + end.t);
        const Hx::Vec3 curveMid = evaluate(mid);
        const Hx::Vec3 chordMid = (last + end.point) * 0.5f;
        if (end.splits < MaxSplits && (curveMid - chordMid).LengthSq() >= 0.001f)
        {
            ++end.splits;
            ends[count++] = {mid, curveMid, end.splits};
            continue;
        }
        length += (end.point - last).Length();
        table.push_back({segment, end.t, static_cast<float>(length)});
        samples.push_back(end.t == 1.0f ? points[segment + 1] : origin + end.point);
        lastT = end.t;
        last = end.point;
        --count;
    }
}

bool BezierPath::CheckIndex(int index) const
{
    if (index >= 0 && index < GetNumPoints())
        return true;
    Hx::ShowErrorBox(__FILE__, __LINE__, nullptr);
    return false;
}
