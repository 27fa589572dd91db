#include "hexmoor/math/BezierPath.h"

#include "hexmoor/math/CubicBezierPoint.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/core/IDebugDraw.h"

#include <algorithm>
#include <cmath>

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
    table.push_back({0.0f, 0.0f});
    samples.push_back(points[0]);
    for (int i = 0; i + 1 < GetNumPoints(); ++i)
    {
        SubdivideSegment(i, 0.5f, EvaluateSegment(i, 0.5f));
        SubdivideSegment(i, 1.0f, points[i + 1]);
    }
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
    float param = above->param;
    if (above->distance != distance && above != table.begin())
    {
        const TableEntry& below = *(above - 1);
        const float span = above->distance - below.distance;
        param = span > 0.0f ? below.param + (above->param - below.param) * (distance - below.distance) / span
                            : below.param;
    }
    return EvaluateParam(param);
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

void BezierPath::SubdivideSegment(int segment, float t, const Hx::Vec3& point)
{
    // Split while the curve's midpoint strays from the chord's midpoint.
    const float t0 = table.back().param - static_cast<float>(segment);
    const float mid = 0.5f * (t0 + t);
    const Hx::Vec3 curveMid = EvaluateSegment(segment, mid);
    const Hx::Vec3 chordMid = (samples.back() + point) * 0.5f;
    // Once the parameters can no longer be split, float noise in huge coordinates must not
    // recurse forever.
    const bool splittable = mid > t0 && mid < t;
    if (splittable && (curveMid - chordMid).LengthSq() >= 0.001f)
    {
        SubdivideSegment(segment, mid, curveMid);
        SubdivideSegment(segment, t, point);
        return;
    }
    totalLength += (point - samples.back()).Length();
    table.push_back({static_cast<float>(segment) + t, totalLength});
    samples.push_back(point);
}

bool BezierPath::CheckIndex(int index) const
{
    if (index >= 0 && index < GetNumPoints())
        return true;
    Hx::ShowErrorBox(__FILE__, __LINE__, nullptr);
    return false;
}
