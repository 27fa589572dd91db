/*
 * Checks what the debug-draw calls leave behind, without a window or a device. Each test draws
 * through the free Debug functions or an engine object, which reach the installed drawer, and then
 * reads the recorded vertices, points, circles and texts straight from the lists' public vectors.
 * Lines are stored as pairs of vertices, the second point ahead of the first, so the expected
 * indices follow from that order. The drawer is installed globally, so it has to be set before the
 * first draw and taken out before the lists die.
 */
#include "graphics/DebugDrawLists.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/math/BezierPath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace
{

using Hx::Vec3;
using Lists = Vo::DebugDrawLists;

// The lists installed as the current drawer for the test's life.
class DebugDrawListsTest : public ::testing::Test
{
protected:
    void SetUp() override { Hx::IDebugDraw::SetCurrent(&lists); }
    void TearDown() override
    {
        // The lists are a member and die with the fixture, so the global pointer is cleared first.
        // Text is switched on again for whichever test runs next.
        Hx::IDebugDraw::SetCurrent(nullptr);
        DebugSetTextEnabled(true);
    }

    static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }

    Lists lists;
};

TEST_F(DebugDrawListsTest, PacksColoursTruncatedAndOutOfRangeAsFull)
{
    // Each channel is multiplied by 255 and the fraction dropped: 0.5 gives 127.5 and so 0x7F,
    // 0.75 gives 191.25 and so 0xBF. Anything outside 0 to 1 becomes 0xFF, negative values and NaN
    // included. The top byte is a full alpha.
    const struct
    {
        Vec3 rgb;
        uint32_t packed;
    } cases[] = {
        {{1, 0.5f, 0}, 0xFFFF7F00u},         {{1.2f, 0, 0}, 0xFFFF0000u}, {{-0.5f, 0, 0}, 0xFFFF0000u},
        {{0.25f, 0.5f, 0.75f}, 0xFF3F7FBFu}, {{0, 0, 0}, 0xFF000000u},    {{NAN, 0, 1}, 0xFFFF00FFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lists::PackColor(c.rgb), c.packed) << c.rgb.x << " " << c.rgb.y << " " << c.rgb.z;
}

TEST_F(DebugDrawListsTest, LinesKeepTheirSecondPointFirstInTheCurrentColour)
{
    DebugSetLineColor(Vec3(0, 1, 0));
    DebugDrawLine(Vec3(1, 2, 3), Vec3(4, 5, 6));
    DebugDrawOverlayLine(Vec3(0, 0, 0), Vec3(1, 0, 0));
    // Still two vertices: the overlay line went to its own list.
    ASSERT_EQ(lists.worldLines.size(), 2u);
    EXPECT_TRUE(lists.worldLines[0].position == Vec3(4, 5, 6));
    EXPECT_TRUE(lists.worldLines[1].position == Vec3(1, 2, 3));
    EXPECT_EQ(lists.worldLines[0].color, 0xFF00FF00u);
    EXPECT_EQ(lists.overlayLines.size(), 2u);

    lists.Clear();
    EXPECT_TRUE(lists.worldLines.empty());
    // Overlay lines are drawn and emptied at their own step.
    EXPECT_EQ(lists.overlayLines.size(), 2u);
}

// Boxes are their twelve edges: each edge joins corners that differ on one axis only.
TEST_F(DebugDrawListsTest, BoxesAreTwelveEdges)
{
    DebugDrawAABB(Vec3(-1, -2, -3), Vec3(1, 2, 3));
    // Row by row, so the columns are (0, 1, 0), (-1, 0, 0) and (0, 0, 1): a quarter turn about z.
    const float orientation[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    DebugDrawOrientedBox(Vec3(1, 2, 3), Vec3(10, 0, 0), orientation);
    // Two boxes of twelve edges with two vertices each: 2 * 12 * 2 = 48. The first 24 vertices
    // belong to the aligned box.
    ASSERT_EQ(lists.worldLines.size(), 48u);
    std::multiset<float> aligned;
    for (size_t i = 0; i < 24; i += 2)
        aligned.insert(Distance(lists.worldLines[i].position, lists.worldLines[i + 1].position));
    EXPECT_EQ(aligned.count(2.0f), 4u);
    EXPECT_EQ(aligned.count(4.0f), 4u);
    EXPECT_EQ(aligned.count(6.0f), 4u);
    // Column 0 of the orientation is (0, 1, 0): the box's x half extent lies along world y.
    for (size_t i = 24; i < 48; ++i)
    {
        // The turn swaps the half extents 1 and 2, so each corner lies 2 from the centre's x of 10
        // and 1 from y = 0.
        const Vec3& p = lists.worldLines[i].position;
        EXPECT_NEAR(std::fabs(p.y), 1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(p.x - 10.0f), 2.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(p.z), 3.0f, 1e-5f);
    }
}

TEST_F(DebugDrawListsTest, WireCircleIsTwelveChordsOfItsRadius)
{
    DebugDrawWireCircle(Vec3(1, 1, 1), Vec3(0, 2, 0), Vec3(2, 0, 0));
    ASSERT_EQ(lists.worldLines.size(), 24u);
    for (const Lists::LineVertex& vertex : lists.worldLines)
        EXPECT_NEAR(Distance(vertex.position, Vec3(1, 1, 1)), 2.0f, 1e-5f);
    // The first point is centre + v (0 degrees), the fourth centre + u (90 degrees); lines
    // are kept second point first.
    EXPECT_TRUE(lists.worldLines[1].position == Vec3(3, 1, 1));
    // Vertices 6 and 7 are the fourth chord, which starts at 3 * 30 = 90 degrees; its start is
    // stored second, at 7.
    EXPECT_NEAR(Distance(lists.worldLines[7].position, Vec3(1, 3, 1)), 0.0f, 1e-6f);
}

TEST_F(DebugDrawListsTest, AxesAreRedGreenBlueAndLeaveBlue)
{
    DebugDrawAxes(Hx::Mtx44::Translate(1, 2, 3));
    ASSERT_EQ(lists.worldLines.size(), 6u);
    EXPECT_EQ(lists.worldLines[0].color, 0xFFFF0000u);
    EXPECT_TRUE(lists.worldLines[0].position == Vec3(2, 2, 3));
    EXPECT_EQ(lists.worldLines[2].color, 0xFF00FF00u);
    EXPECT_TRUE(lists.worldLines[2].position == Vec3(1, 3, 3));
    EXPECT_EQ(lists.worldLines[4].color, 0xFF0000FFu);
    EXPECT_TRUE(lists.worldLines[4].position == Vec3(1, 2, 4));
    // The axes are drawn by changing the current line colour, so a caller has to set its own again
    // afterwards.
    EXPECT_EQ(lists.GetLineColor(), 0xFF0000FFu);
}

TEST_F(DebugDrawListsTest, ShapesTakeTheShapeColour)
{
    DebugSetShapeColor(Vec3(0, 0, 1));
    const float xyz[6] = {1, 2, 3, 4, 5, 6};
    DebugDrawPoints(2, xyz);
    DebugDrawCircle(Vec3(5, 0, 0), Vec3(0, 0, 2), 3.0f);
    ASSERT_EQ(lists.points.size(), 2u);
    EXPECT_TRUE(lists.points[1].position == Vec3(4, 5, 6));
    EXPECT_TRUE(lists.points[1].color == Vec3(0, 0, 1));
    ASSERT_EQ(lists.circles.size(), 1u);
    const Hx::Mtx44& m = lists.circles[0].transform;
    // Translation to the centre, column 2 the unit normal times the radius.
    EXPECT_FLOAT_EQ(m.m[3], 5.0f);
    EXPECT_NEAR(m.m[2], 0.0f, 1e-6f);
    // The normal given has length 2, yet the column's length is the radius 3 and not 6: it is
    // normalised first.
    EXPECT_NEAR(m.m[10], 3.0f, 1e-5f);

    // A normal along LookAt's up vector still gives a finite circle across it.
    DebugDrawCircle(Vec3(), Vec3(1, 1, 0), 1.0f);
    const Hx::Mtx44& turned = lists.circles[1].transform;
    for (float value : turned.m)
        EXPECT_TRUE(std::isfinite(value));
    EXPECT_NEAR(turned.m[2], std::sqrt(0.5f), 1e-5f);
}

TEST_F(DebugDrawListsTest, PrintsFillSlotsThatLiveUntilTheirLifetimeEnds)
{
    DebugSetTextEnabled(false);
    DebugPrint(Hx::Vec4(1, 1, 1, 1), "hidden %d", 1);
    EXPECT_TRUE(lists.screenTexts.empty());

    DebugSetTextEnabled(true);
    DebugPrint(Hx::Vec4(1, 0, 0, 1), "speed %d", 12);
    DebugPrintLine(Hx::Vec4(0, 1, 0, 1), 2.0f, "line %s", "two");
    DebugPrint(Hx::Vec4(1, 0, 0, 1), "again");
    ASSERT_EQ(lists.screenTexts.size(), 3u);
    const Vo::DebugTextLine& first = lists.screenTexts[0];
    EXPECT_EQ(first.text, "speed 12");
    EXPECT_FLOAT_EQ(first.lifetime, 4.0f);
    EXPECT_FLOAT_EQ(first.x, -8.0f);
    EXPECT_FLOAT_EQ(first.y, 4.0f);
    EXPECT_FLOAT_EQ(first.size, 10.0f);
    // Each line lies one unit below the one before: 4 - 2 = 2.
    EXPECT_FLOAT_EQ(lists.screenTexts[1].y, 2.0f);
    // Two prints on one line overlap rather than replace each other.
    EXPECT_FLOAT_EQ(lists.screenTexts[2].y, 4.0f);

    // A lifetime below zero marks the slot as free, so the next print takes index 1 and the list
    // doesn't grow.
    lists.screenTexts[1].lifetime = -0.01f;
    DebugPrint(Hx::Vec4(1, 1, 1, 1), "reused");
    EXPECT_EQ(lists.screenTexts.size(), 3u);
    EXPECT_EQ(lists.screenTexts[1].text, "reused");

    // Longer texts are cut at 1023 characters.
    DebugPrint(Hx::Vec4(1, 1, 1, 1), "%s", std::string(5000, 'x').c_str());
    // No slot is free here, so the long text is appended and found at the back.
    EXPECT_EQ(lists.screenTexts.back().text.size(), 1023u);
}

TEST_F(DebugDrawListsTest, CollectsWhatTheEngineDraws)
{
    BezierPath path;
    path.AddPoint(Vec3(0, 0, 0));
    path.AddPoint(Vec3(4, 0, 0));
    path.RebuildLengthTable();
    path.DebugDraw();

    ASSERT_EQ(lists.points.size(), 2u);
    EXPECT_TRUE(lists.points[1].position == Vec3(4, 0, 0));
    EXPECT_TRUE(lists.points[1].color == Vec3(0, 0, 1));
    ASSERT_GE(lists.worldLines.size(), 2u);
    EXPECT_EQ(lists.worldLines.size() % 2, 0u);
    EXPECT_EQ(lists.worldLines[0].color, 0xFF00FF00u);
    // The last line ends at the path's end, kept as its second point first.
    EXPECT_TRUE(lists.worldLines[lists.worldLines.size() - 2].position == Vec3(4, 0, 0));

    lists.Clear();
    EXPECT_TRUE(lists.points.empty());
    EXPECT_TRUE(lists.worldLines.empty());
    // Clearing drops the recorded shapes but keeps the current line colour, here the green the
    // path drew with.
    EXPECT_EQ(lists.GetLineColor(), 0xFF00FF00u);
}

} // namespace
