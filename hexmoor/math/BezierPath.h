#pragma once
#include "hexmoor/math/Vec3.h"

#include <vector>

// A path of cubic Bezier segments through control points, with handles a quarter of the
// way between each point's neighbours, and an arc-length table over the whole path built
// by adaptive subdivision. Callers rebuild the table after adding points.
class BezierPath
{
public:
    // The segment and the parameter within it are kept apart: as one float (segment + t) a
    // far segment would lose the small steps of t.
    struct TableEntry
    {
        int segment;
        float t;
        float distance;
    };

    void AddPoint(const Hx::Vec3& point);
    // Both rebuild the handles and the length table. The index must be below GetNumPoints
    // (an assertion report otherwise).
    void SetPoint(const Hx::Vec3& point, int index);
    void RemovePoint(int index);
    Hx::Vec3& GetPoint(int index);
    int GetNumPoints() const { return static_cast<int>(points.size()); }

    void RebuildLengthTable();

    // (0, 0, 0) without points; clamped to the first and last point.
    Hx::Vec3 GetPointAtDistance(float distance) const;
    Hx::Vec3 GetPointAtFraction(float fraction) const { return GetPointAtDistance(fraction * totalLength); }
    // Segment floor(u) at local parameter u - floor(u).
    Hx::Vec3 EvaluateParam(float u) const;

    float GetTotalLength() const { return totalLength; }
    const std::vector<TableEntry>& GetTable() const { return table; }
    // Entry 2i is the out-handle of point i, entry 2i + 1 the in-handle of point i + 1.
    const std::vector<Hx::Vec3>& GetHandles() const { return handles; }

    // Control points in blue, the measured polyline in green.
    void DebugDraw() const;

private:
    void RebuildHandles();
    void ComputeHandles(int index);
    Hx::Vec3 EvaluateSegment(int segment, float t) const;
    // Appends the segment's samples; the length runs on in double so that a long path does
    // not lose its short steps either.
    void SubdivideSegment(int segment, double& length);
    bool CheckIndex(int index) const;

    std::vector<TableEntry> table;
    std::vector<Hx::Vec3> samples;
    float totalLength = 0.0f;
    std::vector<Hx::Vec3> points;
    std::vector<Hx::Vec3> handles;
};
