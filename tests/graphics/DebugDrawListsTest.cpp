#include "graphics/DebugDrawLists.h"
#include "hexmoor/math/BezierPath.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

using Hx::Vec3;

TEST(DebugDrawListsTest, PacksColoursSaturated)
{
    const struct
    {
        Vec3 rgb;
        uint32_t packed;
    } cases[] = {
        {{1, 0, 0}, 0xFFFF0000u},     {{0, 1, 0}, 0xFF00FF00u},
        {{0, 0, 1}, 0xFF0000FFu},     {{1, 1, 0}, 0xFFFFFF00u},
        {{2, -1, 0.5f}, 0xFFFF007Fu}, {{0, 0, 0}, 0xFF000000u},
        {{NAN, 1, 1}, 0xFF00FFFFu},   {{0.25f, 0.5f, 0.75f}, 0xFF3F7FBFu},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vo::DebugDrawLists::PackColor(c.rgb), c.packed);
}

TEST(DebugDrawListsTest, CollectsWhatTheEngineDraws)
{
    Vo::DebugDrawLists lists;
    Hx::IDebugDraw::SetCurrent(&lists);
    BezierPath path;
    path.AddPoint(Vec3(0, 0, 0));
    path.AddPoint(Vec3(4, 0, 0));
    path.RebuildLengthTable();
    path.DebugDraw();
    Hx::IDebugDraw::SetCurrent(nullptr);

    ASSERT_EQ(lists.GetPoints().size(), 2u);
    EXPECT_TRUE(lists.GetPoints()[1].position == Vec3(4, 0, 0));
    EXPECT_TRUE(lists.GetPoints()[1].color == Vec3(0, 0, 1));
    ASSERT_GE(lists.GetLineVertices().size(), 2u);
    EXPECT_EQ(lists.GetLineVertices().size() % 2, 0u);
    EXPECT_EQ(lists.GetLineVertices()[0].color, 0xFF00FF00u);
    EXPECT_TRUE(lists.GetLineVertices().back().position == Vec3(4, 0, 0));

    lists.Clear();
    EXPECT_TRUE(lists.GetPoints().empty());
    EXPECT_TRUE(lists.GetLineVertices().empty());
    // The colours stay for the next frame.
    EXPECT_EQ(lists.GetLineColor(), 0xFF00FF00u);
}

} // namespace
