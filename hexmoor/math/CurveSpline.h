#pragma once
#include "hexmoor/math/Vec3.h"

#include <vector>

// A piecewise cubic Bezier curve through its keys, with automatic handles (a third of the
// way to each neighbour) and a per-segment arc-length table, so that positions can be asked
// for by distance along the curve. An edit rebuilds only the segments it touches.
class CurveSpline
{
public:
    struct Key
    {
        Hx::Vec3 inHandle;
        Hx::Vec3 position;
        Hx::Vec3 outHandle;
    };

    struct TableEntry
    {
        float distance;
        float param;
    };

    // Segment i joins keys i and i + 1.
    struct Segment
    {
        float length = 0.0f;
        // From the start of the curve to the end of this segment.
        float cumulative = 0.0f;
        // Increasing distances within the segment, starting with (0, 0).
        std::vector<TableEntry> table;

        float DistanceToParam(float distance) const;
    };

    static constexpr int MaxSamples = 256;

    // Ignored within 0.001 (summed absolute coordinate differences) of the last key.
    void AddKey(const Hx::Vec3& position);
    // Nothing for an index that is not a key. Handles of the neighbours stay as they were.
    void RemoveKey(int index);
    // All keys and segments gone, total length 0.
    void Clear();

    // Clamped to the first and last key; nothing is written when there are no keys.
    void GetPointAtDistance(float distance, Hx::Vec3& point) const;
    // u from 0 to 1 spread evenly over the segments (not over the length).
    Hx::Vec3 GetPointAtParam(float u) const;

    static Hx::Vec3 EvaluateSegment(const Key& a, const Key& b, float t);
    static Hx::Vec3 EvaluateSegmentTangent(const Key& a, const Key& b, float t);

    int GetNumKeys() const { return static_cast<int>(keys.size()); }
    const Key& GetKey(int index) const { return keys[index]; }
    const std::vector<Segment>& GetSegments() const { return segments; }
    float GetTotalLength() const { return totalLength; }

    // Keys as yellow points with red lines to their handles.
    void DebugDrawKeys() const;
    // Every table sample, marked by a line one unit up.
    void DebugDrawSamples() const;
    // 92 points evenly spread by distance, marked by blue lines one unit up.
    void DebugDrawByDistance() const;
    // Green lines through count points evenly spread by parameter.
    void DebugDrawByParam(int count) const;

private:
    void ComputeHandles(int index);
    void BuildSegmentTable(int segment);
    void AccumulateLengths(int first);
    int FindSegment(float distance) const;

    std::vector<Key> keys;
    std::vector<Segment> segments;
    float totalLength = 0.0f;
};
