/*
 * Checks two kinds of curve through points, CurveSpline and BezierPath, against shapes whose
 * length and position are known: straight lines, circles and sums over very many short chords.
 * Both look up a point by its distance with the help of tables of samples. The spline measures
 * itself whenever keys are added or removed; the path leaves added points unmeasured until
 * RebuildLengthTable is called, though its edits by SetPoint and RemovePoint take effect at once.
 * A recording drawer installs itself as the current debug drawer, so the drawing calls can be
 * counted and compared.
 */
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/math/BezierPath.h"
#include "hexmoor/math/CurveSpline.h"
#include "hexmoor/math/ScalarMath.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{

using Hx::Vec3;

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The constant height of 2 puts the circle off the origin plane. The radius is measured from x and
// y alone.
Vec3 OnCircle(float radius, float angle)
{
    return Vec3(radius * std::cos(angle), radius * std::sin(angle), 2.0f);
}

// The largest distance from the circle and the largest angular slip (as arc length) of the
// points that a curve through keys on the circle gives for distances along it.
struct CircleError
{
    float radial = 0.0f;
    float along = 0.0f;
};

// The curve must start at angle 0 and turn counter-clockwise, for then a distance along the circle
// is simply radius times angle and can be compared directly. 201 samples are taken, both ends
// included.
template <typename Lookup> CircleError MeasureAgainstCircle(float radius, float from, float to, Lookup lookup)
{
    CircleError error;
    for (int k = 0; k <= 200; ++k)
    {
        const float distance = from + (to - from) * static_cast<float>(k) / 200.0f;
        const Vec3 p = lookup(distance);
        error.radial = std::max(error.radial, std::fabs(std::hypot(p.x, p.y) - radius));
        float angle = std::atan2(p.y, p.x);
        // The arc tangent returns angles from -Pi to Pi, so those past half a turn come back
        // negative: 240 degrees arrives as -120 and is lifted to 240 again. Slightly negative
        // angles are left as they are, since a point just before the start should count as a small
        // slip and not as nearly a whole turn.
        if (angle < -0.5f)
            angle += 2.0f * Hx::Pi;
        error.along = std::max(error.along, std::fabs(angle * radius - distance));
    }
    return error;
}

// The length of a curve measured with many short chords.
template <typename Evaluate> float DenseLength(Evaluate evaluate, float lastParam)
{
    // The parameter range starts at 0 and ends at lastParam, which differs by curve: 1 for a whole
    // spline, but the number of segments for a path. Chords cut corners, so apart from rounding
    // the sum comes out slightly short.
    float length = 0.0f;
    Vec3 previous = evaluate(0.0f);
    for (int k = 1; k <= 20000; ++k)
    {
        const Vec3 point = evaluate(lastParam * static_cast<float>(k) / 20000.0f);
        length += (point - previous).Length();
        previous = point;
    }
    return length;
}

class RecordingDraw : public Hx::IDebugDraw
{
public:
    // Construction installs the object as the current drawer and destruction leaves none
    // installed, so only one may exist at a time, and drawing done before it is made goes
    // unrecorded.
    RecordingDraw() { SetCurrent(this); }
    ~RecordingDraw() override { SetCurrent(nullptr); }

    void VSetLineColor(const Vec3& rgb) override { lineColor = rgb; }
    void VDrawLine(const Vec3& from, const Vec3& to) override { lines.push_back({from, to, lineColor}); }
    void VSetShapeColor(const Vec3& rgb) override { shapeColor = rgb; }
    // A point is stored as a mark whose two ends coincide, together with the shape colour set at
    // that moment.
    void VDrawPoint(const Vec3& point) override { points.push_back({point, point, shapeColor}); }

    struct Mark
    {
        Vec3 a, b, color;
    };
    Vec3 lineColor, shapeColor;
    std::vector<Mark> lines;
    std::vector<Mark> points;
};

TEST(CurveSplineTest, StraightLineHasHandlesAtThirds)
{
    CurveSpline curve;
    curve.AddKey(Vec3(0, 0, 0));
    curve.AddKey(Vec3(3, 0, 0));
    ASSERT_EQ(curve.GetNumKeys(), 2);
    // Handles lie a third of the way to the neighbouring key, here 3 / 3 = 1 unit. The ends have
    // no neighbour on their outer side, so the handle there mirrors the inner one, at -1 and 4.
    // This spacing makes the straight curve run evenly: parameter 0.5 lands on 1.5.
    ExpectNear(curve.GetKey(0).outHandle, Vec3(1, 0, 0));
    ExpectNear(curve.GetKey(0).inHandle, Vec3(-1, 0, 0));
    ExpectNear(curve.GetKey(1).inHandle, Vec3(2, 0, 0));
    ExpectNear(curve.GetKey(1).outHandle, Vec3(4, 0, 0));
    EXPECT_NEAR(curve.GetTotalLength(), 3.0f, 1e-5f);

    // Distances below zero or beyond the length are held to the ends: -1 gives the first key and
    // 50 the last.
    const struct
    {
        float distance;
        Vec3 point;
    } cases[] = {{1.5f, {1.5f, 0, 0}}, {0.3f, {0.3f, 0, 0}}, {-1, {0, 0, 0}},
                 {0, {0, 0, 0}},       {3, {3, 0, 0}},       {50, {3, 0, 0}}};
    for (const auto& c : cases)
    {
        // The start value lies off the curve, so a lookup that wrote nothing would be noticed.
        Vec3 point(9, 9, 9);
        curve.GetPointAtDistance(c.distance, point);
        ExpectNear(point, c.point);
    }
    ExpectNear(curve.GetPointAtParam(0.5f), Vec3(1.5f, 0, 0));
    ExpectNear(curve.GetPointAtParam(1.0f), Vec3(3, 0, 0));
}

TEST(CurveSplineTest, KeysTooCloseToTheLastAreIgnored)
{
    CurveSpline curve;
    curve.AddKey(Vec3(1, 1, 1));
    // This key is about 0.0005 from the first (0.0003 times the square root of 3) and is dropped.
    // The next one, about 0.0007 away, is kept.
    curve.AddKey(Vec3(1.0003f, 1.0003f, 1.0003f));
    EXPECT_EQ(curve.GetNumKeys(), 1);
    // The gap is measured from the last key that was kept. From the dropped one it would be less
    // than 0.0002, and this key would be refused as well.
    curve.AddKey(Vec3(1.0004f, 1.0004f, 1.0004f));
    EXPECT_EQ(curve.GetNumKeys(), 2);
}

TEST(CurveSplineTest, FewKeys)
{
    CurveSpline curve;
    // With no keys the lookup by distance leaves the caller's point untouched, while the lookup by
    // parameter returns the zero vector.
    Vec3 point(7, 7, 7);
    curve.GetPointAtDistance(1, point);
    ExpectNear(point, Vec3(7, 7, 7));
    ExpectNear(curve.GetPointAtParam(0.5f), Vec3());

    // A single key answers any distance with itself. It has no segment and therefore no length.
    curve.AddKey(Vec3(4, 5, 6));
    curve.GetPointAtDistance(10, point);
    ExpectNear(point, Vec3(4, 5, 6));
    EXPECT_EQ(curve.GetTotalLength(), 0.0f);
    EXPECT_TRUE(curve.GetSegments().empty());
}

TEST(CurveSplineTest, DistancesFollowACircle)
{
    const float radius = 10.0f;
    // Ten keys, 30 degrees apart, cover three quarters of the circle: an arc of 15 * Pi, about
    // 47.1 units.
    CurveSpline curve;
    for (int k = 0; k <= 9; ++k)
        curve.AddKey(OnCircle(radius, static_cast<float>(k) * Hx::Pi / 6.0f));
    const float arc = radius * 9.0f * Hx::Pi / 6.0f;
    EXPECT_NEAR(curve.GetTotalLength(), arc, 0.01f * arc);

    // The end keys aim their handles along the chord, so the end segments leave the circle:
    // measure from the second key to the second-to-last.
    const float segmentArc = radius * Hx::Pi / 6.0f;
    const CircleError error = MeasureAgainstCircle(radius, segmentArc, arc - segmentArc,
                                                   [&](float d)
                                                   {
                                                       Vec3 p;
                                                       curve.GetPointAtDistance(d, p);
                                                       return p;
                                                   });
    // The limit along the curve is wider than the radial one, because the first segment is not
    // exactly a 30 degree arc and its difference in length shifts every distance after it.
    EXPECT_LT(error.radial, 0.02f);
    EXPECT_LT(error.along, 0.15f);
    EXPECT_NEAR(curve.GetTotalLength(), DenseLength([&](float u) { return curve.GetPointAtParam(u); }, 1.0f),
                1e-3f * arc);

    for (const CurveSpline::Segment& segment : curve.GetSegments())
    {
        // Each segment's table starts at distance 0, ends exactly at parameter 1, and its
        // parameters strictly rise, so no step between two samples is empty.
        ASSERT_FALSE(segment.table.empty());
        EXPECT_EQ(segment.table.front().distance, 0.0f);
        EXPECT_EQ(segment.table.back().param, 1.0f);
        EXPECT_LE(segment.table.size(), static_cast<std::size_t>(CurveSpline::MaxSamples));
        for (std::size_t i = 1; i < segment.table.size(); ++i)
            EXPECT_GT(segment.table[i].param, segment.table[i - 1].param);
    }
}

TEST(CurveSplineTest, RemovingKeysKeepsLengthsConsistent)
{
    CurveSpline curve;
    const Vec3 keys[] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {8, 3, 1}, {8, 8, 1}};
    for (const Vec3& key : keys)
        curve.AddKey(key);

    // The rule every edit must keep: one segment fewer than keys, and each cumulative value is the
    // sum of all lengths up to and including its own segment.
    auto expectConsistent = [&curve]
    {
        const auto& segments = curve.GetSegments();
        // A failed ASSERT returns only from this lambda. The test itself goes on.
        ASSERT_EQ(static_cast<int>(segments.size()), curve.GetNumKeys() - 1);
        float sum = 0.0f;
        for (const CurveSpline::Segment& segment : segments)
        {
            sum += segment.length;
            EXPECT_NEAR(segment.cumulative, sum, 1e-4f);
        }
        EXPECT_NEAR(curve.GetTotalLength(), sum, 1e-4f);
    };
    expectConsistent();

    // Neither 7 nor -1 names a key, so both calls must leave the five keys alone.
    curve.RemoveKey(7);
    curve.RemoveKey(-1);
    EXPECT_EQ(curve.GetNumKeys(), 5);

    // Each index refers to the list left by the removal before it. Taking 2 removes an inner key
    // and keeps both ends; 3 is then the last key, so the end moves back to (8, 3, 1); 0 moves the
    // start to (4, 0, 0).
    const struct
    {
        int index;
        Vec3 first, last;
    } removals[] = {{2, {0, 0, 0}, {8, 8, 1}}, {3, {0, 0, 0}, {8, 3, 1}}, {0, {4, 0, 0}, {8, 3, 1}}};
    for (const auto& r : removals)
    {
        SCOPED_TRACE(r.index);
        curve.RemoveKey(r.index);
        expectConsistent();
        Vec3 point;
        curve.GetPointAtDistance(-1, point);
        ExpectNear(point, r.first);
        curve.GetPointAtDistance(1000, point);
        ExpectNear(point, r.last);
    }

    // Down to one key the last total length stays, as nothing is left to measure.
    const float before = curve.GetTotalLength();
    curve.RemoveKey(1);
    EXPECT_EQ(curve.GetNumKeys(), 1);
    EXPECT_EQ(curve.GetTotalLength(), before);

    // Unlike removing keys one by one, Clear does set the total length back to zero.
    curve.Clear();
    EXPECT_EQ(curve.GetNumKeys(), 0);
    EXPECT_EQ(curve.GetTotalLength(), 0.0f);
}

TEST(CurveSplineTest, DoublingBackGivesNoNotANumber)
{
    CurveSpline curve;
    // The middle key's two neighbours share one spot, so a direction taken between them has no
    // length, and normalising it would divide zero by zero.
    curve.AddKey(Vec3(0, 0, 0));
    curve.AddKey(Vec3(5, 0, 0));
    curve.AddKey(Vec3(0, 0, 0));
    ASSERT_TRUE(std::isfinite(curve.GetTotalLength()));
    Vec3 point;
    curve.GetPointAtDistance(curve.GetTotalLength() * 0.5f, point);
    EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z));
}

TEST(CurveSplineTest, DebugDrawings)
{
    CurveSpline curve;
    curve.AddKey(Vec3(0, 0, 0));
    curve.AddKey(Vec3(3, 0, 0));
    curve.AddKey(Vec3(3, 3, 0));

    {
        // Nothing installed: nothing drawn, nothing broken.
        curve.DebugDrawKeys();
    }
    RecordingDraw draw;
    curve.DebugDrawKeys();
    // Three keys give nine points, three for each key, and six lines, two for each key.
    ASSERT_EQ(draw.points.size(), 9u);
    EXPECT_TRUE(draw.points[0].color == Vec3(1, 1, 0));
    ASSERT_EQ(draw.lines.size(), 6u);
    EXPECT_TRUE(draw.lines[0].color == Vec3(1, 0, 0));

    draw.lines.clear();
    curve.DebugDrawByDistance();
    // The marks are upright lines one unit tall. They run from the first key to the last, with
    // both ends marked.
    ASSERT_EQ(draw.lines.size(), 92u);
    EXPECT_TRUE(draw.lines[0].color == Vec3(0, 0, 1));
    ExpectNear(draw.lines[0].a, Vec3(0, 0, 0));
    ExpectNear(draw.lines[0].b, Vec3(0, 0, 1));
    ExpectNear(draw.lines[91].a, Vec3(3, 3, 0));

    draw.lines.clear();
    // A count of n gives n samples joined by n - 1 lines, so 1 draws nothing and 50 draws 49.
    curve.DebugDrawByParam(1);
    EXPECT_TRUE(draw.lines.empty());
    curve.DebugDrawByParam(50);
    ASSERT_EQ(draw.lines.size(), 49u);
    EXPECT_TRUE(draw.lines[0].color == Vec3(0, 1, 0));
    ExpectNear(draw.lines.back().b, Vec3(3, 3, 0));

    draw.lines.clear();
    curve.DebugDrawSamples();
    // One line is drawn for each table entry, and the number of entries depends on the curve, so
    // the expected count is summed from the tables.
    std::size_t samples = 0;
    for (const CurveSpline::Segment& segment : curve.GetSegments())
        samples += segment.table.size();
    EXPECT_EQ(draw.lines.size(), samples);
}

TEST(BezierPathTest, StraightPathLengthAndHandles)
{
    BezierPath path;
    path.AddPoint(Vec3(0, 0, 0));
    path.AddPoint(Vec3(2, 0, 0));
    path.AddPoint(Vec3(4, 0, 0));
    // Adding points does not measure them.
    EXPECT_EQ(path.GetTotalLength(), 0.0f);
    path.RebuildLengthTable();
    EXPECT_NEAR(path.GetTotalLength(), 4.0f, 1e-5f);

    const std::vector<Vec3>& handles = path.GetHandles();
    // Two handles per segment. The inner point's handles lie a quarter of its neighbours' distance
    // to either side, 4 / 4 = 1, hence 1 and 3; those at the ends sit on the end points
    // themselves.
    ASSERT_EQ(handles.size(), 4u);
    ExpectNear(handles[0], Vec3(0, 0, 0));
    ExpectNear(handles[1], Vec3(1, 0, 0));
    ExpectNear(handles[2], Vec3(3, 0, 0));
    ExpectNear(handles[3], Vec3(4, 0, 0));

    // Distances outside the path are held to its ends. Distance 2 is the middle point itself,
    // where the two segments meet.
    const struct
    {
        float distance;
        Vec3 point;
    } cases[] = {{-1, {0, 0, 0}}, {0, {0, 0, 0}}, {4, {4, 0, 0}}, {9, {4, 0, 0}}, {2, {2, 0, 0}}};
    for (const auto& c : cases)
        ExpectNear(path.GetPointAtDistance(c.distance), c.point);
    // Not evenly paced along a straight path, but monotone and on the line.
    float previous = -1.0f;
    // The pace is uneven because of the handle on the end point: in the first segment x is 3t^2 -
    // t^3, which is 0.625 at t = 0.5 and not 1.
    for (int k = 1; k < 40; ++k)
    {
        const Vec3 p = path.GetPointAtFraction(static_cast<float>(k) / 40.0f);
        EXPECT_GT(p.x, previous);
        EXPECT_EQ(p.y, 0.0f);
        previous = p.x;
    }
}

TEST(BezierPathTest, FewPoints)
{
    // Lookups and rebuilding must cope with no points, giving the zero vector, and with one point,
    // which answers every distance and parameter. Handles exist only where there are segments.
    BezierPath path;
    ExpectNear(path.GetPointAtDistance(1), Vec3());
    path.RebuildLengthTable();
    EXPECT_EQ(path.GetTotalLength(), 0.0f);
    path.AddPoint(Vec3(1, 2, 3));
    path.RebuildLengthTable();
    ExpectNear(path.GetPointAtDistance(5), Vec3(1, 2, 3));
    ExpectNear(path.EvaluateParam(0.5f), Vec3(1, 2, 3));
    EXPECT_TRUE(path.GetHandles().empty());
}

TEST(BezierPathTest, DistancesFollowACircle)
{
    const float radius = 50.0f;
    BezierPath path;
    for (int k = 0; k <= 8; ++k)
        path.AddPoint(OnCircle(radius, static_cast<float>(k) * Hx::Pi / 8.0f));
    path.RebuildLengthTable();
    const float arc = radius * Hx::Pi;
    EXPECT_NEAR(path.GetTotalLength(), arc, 0.01f * arc);

    // The ends are flat (their outer handles sit on the points), so stay clear of them.
    const float start = radius * Hx::Pi / 8.0f;
    const CircleError error =
        MeasureAgainstCircle(radius, start, arc - start, [&](float d) { return path.GetPointAtDistance(d); });
    // Handles a quarter of the way between the neighbours bulge the path a little outward.
    EXPECT_LT(error.radial, 0.6f);
    EXPECT_LT(error.along, 1.0f);
    // The path's parameter counts segments, so nine points end at 8, whereas the spline's runs
    // from 0 to 1.
    EXPECT_NEAR(path.GetTotalLength(), DenseLength([&](float u) { return path.EvaluateParam(u); }, 8.0f),
                1e-3f * arc);

    for (std::size_t i = 1; i < path.GetTable().size(); ++i)
    {
        const BezierPath::TableEntry& entry = path.GetTable()[i];
        const BezierPath::TableEntry& previous = path.GetTable()[i - 1];
        // Segment and t together form one rising position: the middle of segment 2 is 2.5. As it
        // strictly rises, the joint between two segments appears once and not as both t = 1 and t
        // = 0.
        EXPECT_GT(static_cast<float>(entry.segment) + entry.t,
                  static_cast<float>(previous.segment) + previous.t);
        EXPECT_GE(entry.distance, previous.distance);
    }
}

TEST(BezierPathTest, EditingPoints)
{
    BezierPath path;
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 10, 0), Vec3(0, 10, 0)})
        path.AddPoint(p);
    path.RebuildLengthTable();

    // No rebuild follows, as SetPoint measures the path anew. Handle 3 is the one before point 2,
    // and its neighbours now lie (-10, 10, -5) apart, so it moves to (12.5, 7.5, 1.25).
    path.SetPoint(Vec3(10, 0, 5), 1);
    ExpectNear(path.GetPoint(1), Vec3(10, 0, 5));
    // The moved point's neighbours get handles along their new neighbour line.
    ExpectNear(path.GetHandles()[3], Vec3(10, 10, 0) - (Vec3(0, 10, 0) - Vec3(10, 0, 5)) * 0.25f);
    const float lengthAfterSet = path.GetTotalLength();
    EXPECT_GT(lengthAfterSet, 30.0f);

    path.RemovePoint(1);
    EXPECT_EQ(path.GetNumPoints(), 3);
    EXPECT_EQ(path.GetHandles().size(), 4u);
    ExpectNear(path.GetPointAtDistance(1000), Vec3(0, 10, 0));
    EXPECT_LT(path.GetTotalLength(), lengthAfterSet);

    // Indices past the end are reported and change nothing.
    const float length = path.GetTotalLength();
    // With three points left, index 3 is the first one past the end.
    path.SetPoint(Vec3(1, 1, 1), 3);
    path.RemovePoint(-1);
    // A bad index still returns a reference that can be written to. The last check makes sure that
    // such a write does not show up in the next bad lookup.
    path.GetPoint(17) = Vec3(5, 5, 5);
    EXPECT_EQ(path.GetNumPoints(), 3);
    EXPECT_EQ(path.GetTotalLength(), length);
    ExpectNear(path.GetPoint(17), Vec3());
}

TEST(BezierPathTest, HugeCoordinatesStillFinish)
{
    BezierPath path;
    // At ten million, neighbouring float values are a whole unit apart, so samples cannot come
    // closer together than that. Splitting that only stopped at small enough steps might never
    // end.
    path.AddPoint(Vec3(1e7f, 0, 0));
    path.AddPoint(Vec3(1e7f + 3, 4, 0));
    path.AddPoint(Vec3(1e7f, 9, 0));
    path.RebuildLengthTable();
    EXPECT_GT(path.GetTotalLength(), 9.0f);
}

// The arc length of a cubic Bezier segment, summed in double over many short chords.
double SegmentLength(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3)
{
    double length = 0.0;
    double px = p0.x, py = p0.y, pz = p0.z;
    for (int k = 1; k <= 100000; ++k)
    {
        // The four weights of a cubic Bezier curve add up to 1. At t = 0.5 they are 1/8, 3/8, 3/8
        // and 1/8, so the handles count three times as much as the end points.
        const double t = k / 100000.0, s = 1.0 - t;
        const double a = s * s * s, b = 3.0 * s * s * t, c = 3.0 * s * t * t, d = t * t * t;
        const double x = a * p0.x + b * p1.x + c * p2.x + d * p3.x;
        const double y = a * p0.y + b * p1.y + c * p2.y + d * p3.y;
        const double z = a * p0.z + b * p1.z + c * p2.z + d * p3.z;
        length += std::sqrt((x - px) * (x - px) + (y - py) * (y - py) + (z - pz) * (z - pz));
        px = x, py = y, pz = z;
    }
    return length;
}

TEST(BezierPathTest, FarAndLongPathsAreMeasuredLikeNearOnes)
{
    // Three points a million units out measure exactly as the same points at the origin.
    BezierPath near, far;
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(100, 100, 0), Vec3(200, 0, 0)})
    {
        near.AddPoint(p);
        far.AddPoint(p + Vec3(1e6f, 0, 0));
    }
    near.RebuildLengthTable();
    far.RebuildLengthTable();
    // Equal table sizes show that the splitting depends on the curve's shape and not on how far it
    // lies from the origin.
    ASSERT_EQ(far.GetTable().size(), near.GetTable().size());
    EXPECT_FLOAT_EQ(far.GetTotalLength(), near.GetTotalLength());
    // Handles (50, 100) and (50, 100) after the start: each half is this segment, mirrored.
    const double half = SegmentLength(Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(50, 100, 0), Vec3(100, 100, 0));
    EXPECT_NEAR(far.GetTotalLength(), 2.0 * half, 1e-4 * half);
    // Near one million, floats are 0.0625 apart, so a point there cannot be expected to be closer
    // than that. The tolerance sits just above it.
    ExpectNear(far.GetPointAtFraction(0.5f), Vec3(1e6f + 100, 100, 0), 0.07f);

    // 3,000 points in a zigzag of 1,000 units, three million units long: every inner segment
    // runs from (0, 0) to (1000, 1000) with handles (500, 0) and (500, 1000), the two end
    // segments have a handle on their end point.
    BezierPath zigzag;
    for (int i = 0; i < 3000; ++i)
        zigzag.AddPoint(Vec3(1000.0f * static_cast<float>(i), i % 2 ? 1000.0f : 0.0f, 0.0f));
    zigzag.RebuildLengthTable();
    const double inner =
        SegmentLength(Vec3(0, 0, 0), Vec3(500, 0, 0), Vec3(500, 1000, 0), Vec3(1000, 1000, 0));
    const double end = SegmentLength(Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(500, 1000, 0), Vec3(1000, 1000, 0));
    // 3,000 points make 2,999 segments: two at the ends and 2,997 between them.
    const double expected = 2.0 * end + 2997.0 * inner;
    EXPECT_NEAR(zigzag.GetTotalLength(), expected, 1e-4 * expected);
    // Back from the end by the last segment's length is the last inner point, and half an
    // inner segment further the middle of the last S.
    ExpectNear(zigzag.GetPointAtDistance(zigzag.GetTotalLength() - static_cast<float>(end)),
               Vec3(2998000, 0, 0), 1.0f);
    // At several million units floats lie a quarter to a half apart, both in the coordinates and
    // in the summed length, which is why a whole unit is allowed here.
    ExpectNear(zigzag.GetPointAtDistance(zigzag.GetTotalLength() - static_cast<float>(end + 0.5 * inner)),
               Vec3(2997500, 500, 0), 1.0f);
}

TEST(BezierPathTest, SplittingIsBoundedForAbsurdSizes)
{
    // A curve this size would want about 2^36 samples per segment before its chords fit.
    BezierPath path;
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(1e20f, 1e20f, 0), Vec3(2e20f, 0, 0)})
        path.AddPoint(p);
    path.RebuildLengthTable();
    // One entry for the start, then at most 65,536 for each of the two segments.
    EXPECT_LE(path.GetTable().size(), 1u + 2u * 65536u);
    const double half =
        SegmentLength(Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(5e19f, 1e20f, 0), Vec3(1e20f, 1e20f, 0));
    // Squaring 1e20 exceeds the range of a float, so a length worked out in float alone would be
    // infinite. The expected value is summed in double, and the path has to match it closely.
    EXPECT_NEAR(path.GetTotalLength(), 2.0 * half, 1e-5 * half);
}

TEST(BezierPathTest, DebugDraw)
{
    BezierPath path;
    path.AddPoint(Vec3(0, 0, 0));
    path.AddPoint(Vec3(5, 5, 0));
    path.AddPoint(Vec3(10, 0, 0));
    path.RebuildLengthTable();
    RecordingDraw draw;
    path.DebugDraw();
    // The path draws one point for each of its own points and none for its handles, unlike the
    // spline.
    ASSERT_EQ(draw.points.size(), 3u);
    EXPECT_TRUE(draw.points[0].color == Vec3(0, 0, 1));
    // Lines join neighbouring table entries, so there is one fewer than entries, and the last ends
    // on the final point.
    ASSERT_EQ(draw.lines.size(), path.GetTable().size() - 1);
    EXPECT_TRUE(draw.lines[0].color == Vec3(0, 1, 0));
    ExpectNear(draw.lines.back().b, Vec3(10, 0, 0));
}

} // namespace
