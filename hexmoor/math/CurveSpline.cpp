/*
 * Keeps a smooth curve through an editable row of keys and finds points on it by distance or by
 * parameter. An edit sets handles where needed, measures the touched segments into tables of
 * distance against t, then renews the running lengths; each stage reads what the one before wrote,
 * so the order matters. A distance query goes the other way: the running lengths pick the segment,
 * its table turns the remainder into t, and the Bezier formula gives the point.
 */
#include "hexmoor/math/CurveSpline.h"

#include "hexmoor/math/CubicBezierPoint.h"
#include "hexmoor/core/IDebugDraw.h"

#include <algorithm>
#include <cmath>

namespace
{

float ManhattanDistance(const Hx::Vec3& a, const Hx::Vec3& b)
{
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}

} // namespace

// Interpolates linearly between the two table entries around the distance. With entries (2, 0.25)
// and (4, 0.5), a distance of 3 gives 0.375. Past the last entry the result is the last parameter.
float CurveSpline::Segment::DistanceToParam(float distance) const
{
    if (table.empty())
        return 0.0f;
    const auto at = std::lower_bound(table.begin(), table.end(), distance,
                                     [](const TableEntry& entry, float d) { return entry.distance < d; });
    if (at == table.end())
        return table.back().param;
    const TableEntry before = at == table.begin() ? TableEntry{0.0f, 0.0f} : *(at - 1);
    const float span = at->distance - before.distance;
    // Taken for a distance of 0 or less, where the first entry matches and the span would be a
    // zero divisor.
    if (span <= 0.0f)
        return at->param;
    return before.param + (at->param - before.param) * (distance - before.distance) / span;
}

void CurveSpline::AddKey(const Hx::Vec3& position)
{
    if (!keys.empty() && ManhattanDistance(position, keys.back().position) < 0.001f)
        return;
    // A lone key has no neighbour to aim at, so it gets placeholder handles one unit along x; the
    // second key replaces them.
    keys.push_back({position - Hx::Vec3(1, 0, 0), position, position + Hx::Vec3(1, 0, 0)});
    if (keys.size() == 1)
        return;

    const int last = GetNumKeys() - 1;
    // The former last key now has a neighbour on both sides, so its handles change too. Both keys
    // must be done before the tables below are measured.
    ComputeHandles(last - 1);
    ComputeHandles(last);
    segments.emplace_back();

    const int newSegment = static_cast<int>(segments.size()) - 1;
    BuildSegmentTable(newSegment);
    int first = newSegment;
    if (segments.size() >= 2)
    {
        // The previous key's out-handle moved with it.
        first = newSegment - 1;
        BuildSegmentTable(first);
    }
    // Starts at the earliest rebuilt segment, since a new length there shifts the running total of
    // the segments after it.
    AccumulateLengths(first);
}

void CurveSpline::RemoveKey(int index)
{
    if (index < 0 || index >= GetNumKeys())
        return;
    const bool wasLast = index == GetNumKeys() - 1;
    keys.erase(keys.begin() + index);
    // Keeps one segment fewer than keys. With keys 0 to 3, removing key 1 drops segment 1, and
    // segment 0 then runs from key 0 to the former key 2; removing key 3 drops segment 2.
    if (!segments.empty())
        segments.erase(segments.begin() + (wasLast ? static_cast<int>(segments.size()) - 1 : index));
    if (segments.empty())
        return;

    const int count = static_cast<int>(segments.size());
    if (index < count)
        BuildSegmentTable(index);
    const bool joinedNeighbours = index > 0 && !wasLast;
    if (joinedNeighbours)
        BuildSegmentTable(index - 1);
    // For a removed last key the index lies past the remaining segments, so no running length
    // changes and just the total is refreshed.
    AccumulateLengths(joinedNeighbours ? index - 1 : index);
}

void CurveSpline::Clear()
{
    keys.clear();
    segments.clear();
    totalLength = 0.0f;
}

void CurveSpline::GetPointAtDistance(float distance, Hx::Vec3& point) const
{
    if (keys.empty())
        return;
    if (keys.size() == 1 || distance <= 0.0f)
    {
        point = keys.front().position;
        return;
    }
    if (distance >= totalLength)
    {
        point = keys.back().position;
        return;
    }
    const int s = FindSegment(distance);
    // Tables count from their own segment's start. With running lengths 10 and 25, distance 12
    // falls in segment 1 at local distance 2.
    const float local = s > 0 ? distance - segments[s - 1].cumulative : distance;
    point = EvaluateSegment(keys[s], keys[s + 1], segments[s].DistanceToParam(local));
}

Hx::Vec3 CurveSpline::GetPointAtParam(float u) const
{
    if (keys.empty())
        return Hx::Vec3();
    if (keys.size() == 1)
        return keys.front().position;
    // Each segment gets an equal share of u: with 4 keys, u = 0.5 gives v = 1.5, the middle of
    // segment 1. The segment is clamped but t is not, so u outside 0..1 extends an end segment
    // beyond its key.
    const float v = static_cast<float>(GetNumKeys() - 1) * u;
    const float whole = std::floor(v);
    // u = 1 lands on the end of the last segment, not on a segment past it.
    const int segment = static_cast<int>(std::clamp(whole, 0.0f, static_cast<float>(segments.size() - 1)));
    return EvaluateSegment(keys[segment], keys[segment + 1], v - static_cast<float>(segment));
}

Hx::Vec3 CurveSpline::EvaluateSegment(const Key& a, const Key& b, float t)
{
    return Hx::CubicBezierPoint(a.position, a.outHandle, b.inHandle, b.position, t);
}

// The derivative of the segment's position by t, not normalised: its length is the speed along the
// curve, so it scales with the segment's size.
Hx::Vec3 CurveSpline::EvaluateSegmentTangent(const Key& a, const Key& b, float t)
{
    const float s = 1.0f - t;
    return a.position * (-3.0f * s * s) + a.outHandle * (3.0f * (1.0f - 3.0f * t) * s) +
           b.inHandle * (3.0f * t * (2.0f - 3.0f * t)) + b.position * (3.0f * t * t);
}

// End keys aim straight at their one neighbour. An inner key aims along the line joining its
// neighbours, with each handle a third of the distance on its own side: for keys at x = 0, 3 and
// 9, the middle one gets handles at 2 and 5.
void CurveSpline::ComputeHandles(int index)
{
    const int count = GetNumKeys();
    if (count < 2 || index < 0 || index >= count)
        return;
    Key& key = keys[index];
    if (index == 0)
    {
        const Hx::Vec3 d = (keys[1].position - key.position) / 3.0f;
        key.inHandle = key.position - d;
        key.outHandle = key.position + d;
    }
    else if (index == count - 1)
    {
        const Hx::Vec3 d = (keys[index - 1].position - key.position) / 3.0f;
        key.inHandle = key.position + d;
        key.outHandle = key.position - d;
    }
    else
    {
        const Hx::Vec3 a = keys[index - 1].position - key.position;
        const Hx::Vec3 b = keys[index + 1].position - key.position;
        const Hx::Vec3 across = b - a;
        // A curve that comes back to where it was gives no direction through the key:
        // flat handles keep it free of not-a-number positions.
        if (across.LengthSq() == 0.0f)
        {
            key.inHandle = key.position;
            key.outHandle = key.position;
            return;
        }
        const Hx::Vec3 dir = across.Normalize();
        key.outHandle = key.position + dir * (b.Length() / 3.0f);
        key.inHandle = key.position - dir * (a.Length() / 3.0f);
    }
}

// Measures the segment as a chain of chords between samples, denser where it bends. A straight
// segment of length 8 between two lone keys keeps the five starting samples, giving distances 0,
// 2, 4, 6 and 8.
void CurveSpline::BuildSegmentTable(int segment)
{
    struct Sample
    {
        float t;
        Hx::Vec3 position;
        Hx::Vec3 tangent;
    };
    const Key& a = keys[segment];
    const Key& b = keys[segment + 1];
    Sample samples[MaxSamples];
    int count = 0;
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
        samples[count++] = {t, EvaluateSegment(a, b, t), EvaluateSegmentTangent(a, b, t)};

    float coarseLength = 0.0f;
    for (int i = 1; i < count; ++i)
        coarseLength += (samples[i].position - samples[i - 1].position).Length();
    // Tangents grow with the segment's size, so a limit relative to its length splits small and
    // large curves alike.
    const float threshold = 0.1f * coarseLength;

    // Where the tangent turns quickly, split the interval until neighbouring tangents
    // differ by no more than the threshold.
    int i = 0;
    // The sample limit ends the splitting even if some tangents still differ too much; it also
    // leaves room for the one entry the shift below adds.
    while (i + 1 < count && count < MaxSamples)
    {
        if (ManhattanDistance(samples[i].tangent, samples[i + 1].tangent) > threshold)
        {
            const float t = 0.5f * (samples[i].t + samples[i + 1].t);
            // Opens a gap after sample i. The ranges overlap and move up, so the copy has to run
            // from the back. i stays put, so the new left half is tested next.
            std::copy_backward(samples + i + 1, samples + count, samples + count + 1);
            samples[i + 1] = {t, EvaluateSegment(a, b, t), EvaluateSegmentTangent(a, b, t)};
            ++count;
        }
        else
            ++i;
    }

    Segment& target = segments[segment];
    target.table.clear();
    target.table.reserve(count);
    target.table.push_back({0.0f, 0.0f});
    float distance = 0.0f;
    for (int k = 1; k < count; ++k)
    {
        distance += (samples[k].position - samples[k - 1].position).Length();
        target.table.push_back({distance, samples[k].t});
    }
    target.length = distance;
}

// Each running length builds on the one before, so those ahead of the first index must already be
// right.
void CurveSpline::AccumulateLengths(int first)
{
    const int count = static_cast<int>(segments.size());
    for (int i = std::max(first, 0); i < count; ++i)
        segments[i].cumulative = (i > 0 ? segments[i - 1].cumulative : 0.0f) + segments[i].length;
    if (count > 0)
        totalLength = segments.back().cumulative;
}

// Binary search for the first segment whose running length reaches the distance; a distance
// exactly on a joint belongs to the segment that ends there.
int CurveSpline::FindSegment(float distance) const
{
    int lo = 0;
    int hi = static_cast<int>(segments.size()) - 1;
    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;
        if (distance > segments[mid].cumulative)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void CurveSpline::DebugDrawKeys() const
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw)
        return;
    draw->VSetShapeColor(Hx::Vec3(1, 1, 0));
    for (const Key& key : keys)
    {
        draw->VDrawPoint(key.inHandle);
        draw->VDrawPoint(key.position);
        draw->VDrawPoint(key.outHandle);
    }
    draw->VSetLineColor(Hx::Vec3(1, 0, 0));
    for (const Key& key : keys)
    {
        draw->VDrawLine(key.position, key.inHandle);
        draw->VDrawLine(key.position, key.outHandle);
    }
}

void CurveSpline::DebugDrawSamples() const
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw)
        return;
    for (std::size_t s = 0; s < segments.size(); ++s)
        for (const TableEntry& entry : segments[s].table)
        {
            const Hx::Vec3 point = EvaluateSegment(keys[s], keys[s + 1], entry.param);
            draw->VDrawLine(point, point + Hx::Vec3(0, 0, 1));
        }
}

void CurveSpline::DebugDrawByDistance() const
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    // Without keys the distance query would leave the point unwritten.
    if (!draw || keys.empty())
        return;
    draw->VSetLineColor(Hx::Vec3(0, 0, 1));
    for (int k = 0; k <= 91; ++k)
    {
        Hx::Vec3 point;
        GetPointAtDistance(static_cast<float>(k) * totalLength / 91.0f, point);
        draw->VDrawLine(point, point + Hx::Vec3(0, 0, 1));
    }
}

void CurveSpline::DebugDrawByParam(int count) const
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    // Fewer than two points make no line, and a count of 1 would divide by zero below.
    if (!draw || count < 2)
        return;
    draw->VSetLineColor(Hx::Vec3(0, 1, 0));
    Hx::Vec3 previous = GetPointAtParam(0.0f);
    for (int k = 1; k < count; ++k)
    {
        const Hx::Vec3 point = GetPointAtParam(static_cast<float>(k) / static_cast<float>(count - 1));
        draw->VDrawLine(previous, point);
        previous = point;
    }
}
