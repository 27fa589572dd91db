#include "tools/models/ModelMesh.h"
#include "tools/models/ModelSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

struct Measure
{
    float volume = 0.0f;
    Hx::Vec3 low{1e9f, 1e9f, 1e9f};
    Hx::Vec3 high{-1e9f, -1e9f, -1e9f};
    // Faces whose stored normal disagrees with their winding.
    int misturned = 0;
};

Vo::ModelMesh Build(const std::string& text)
{
    Vo::ModelSource source;
    std::string error;
    EXPECT_TRUE(source.Parse(text, "test", error)) << error;
    Vo::ModelMesh mesh;
    for (const Vo::ModelShape& shape : source.GetShapes())
        mesh.Add(shape);
    return mesh;
}

// The enclosed volume from the divergence theorem: positive only when every face points out.
Measure Measured(const Vo::ModelMesh& mesh)
{
    Measure m;
    const std::vector<Hx::RawMeshCorner>& c = mesh.GetCorners();
    for (size_t i = 0; i + 2 < c.size(); i += 3)
    {
        const Hx::Vec3& a = c[i].position;
        const Hx::Vec3& b = c[i + 1].position;
        const Hx::Vec3& d = c[i + 2].position;
        m.volume += a.Dot(b.Cross(d)) / 6.0f;
        if ((b - a).Cross(d - a).Dot(c[i].normal) <= 0.0f)
            ++m.misturned;
        for (const Hx::Vec3& p : {a, b, d})
        {
            m.low = Hx::Vec3(std::min(m.low.x, p.x), std::min(m.low.y, p.y), std::min(m.low.z, p.z));
            m.high = Hx::Vec3(std::max(m.high.x, p.x), std::max(m.high.y, p.y), std::max(m.high.z, p.z));
        }
    }
    return m;
}

void ExpectNear(const Hx::Vec3& actual, const Hx::Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Each shape is a closed solid whose faces point out: its volume is the hand-worked one, its
// extent the one written.
TEST(ModelMeshTest, ShapesAreClosedSolidsOfTheirWrittenSizeFacingOut)
{
    const struct
    {
        const char* text;
        float volume;
        Hx::Vec3 low;
        Hx::Vec3 high;
    } cases[] = {
        // 2 x 4 x 1.
        {"box 1 2 3 1 2 0.5 0\n", 8.0f, {0, 0, 2.5f}, {2, 4, 3.5f}},
        // A trapezoid of area (2 + 1) / 2 x 1 swept 2 along y.
        {"loft y 0\n section 0 1 0.5 0 1\n section 2 1 0.5 0 1\nend\n", 3.0f, {-1, 0, 0}, {1, 2, 1}},
        // Along x the widths run along y, here about y = 1.
        {"loft x 0\n section 0 1 0.5 0 1 1\n section 2 1 0.5 0 1 1\nend\n", 3.0f, {0, 0, 0}, {2, 2, 1}},
        // A hexagon of radius 1 (area 3 sqrt(3) / 2) turned 2 along x about (0, 0, 1).
        {"lathe x 0 0 1 6 0\n ring -1 1\n ring 1 1\nend\n",
         2.5980762f * 2.0f,
         {-1, -1, 1 - 0.8660254f},
         {1, 1, 1 + 0.8660254f}},
        // A cone of a square: a third of the base area of 2 times its height 3.
        {"lathe z 0 0 0 4 0\n ring 0 1\n ring 3 0\nend\n", 2.0f, {-1, -1, 0}, {1, 1, 3}},
        // The same box at x = 2 and its mirror image at x = -2.
        {"box 2 0 0 0.5 0.5 0.5 0 mirror\n", 2.0f, {-2.5f, -0.5f, -0.5f}, {2.5f, 0.5f, 0.5f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Measure m = Measured(Build(c.text));
        EXPECT_NEAR(m.volume, c.volume, 1e-3f);
        EXPECT_EQ(m.misturned, 0);
        ExpectNear(m.low, c.low);
        ExpectNear(m.high, c.high);
    }
}

// A bevel cuts the edges and corners off the box and keeps its extent.
TEST(ModelMeshTest, ABevelTrimsTheEdgesInsideTheSameExtent)
{
    const Measure sharp = Measured(Build("box 0 0 0 1 1 1 0\n"));
    const Measure bevelled = Measured(Build("box 0 0 0 1 1 1 0.2\n"));
    EXPECT_EQ(bevelled.misturned, 0);
    ExpectNear(bevelled.low, sharp.low);
    ExpectNear(bevelled.high, sharp.high);
    // Twelve edges lose at most a prism of 0.2 x 0.2 / 2 x 2 each, eight corners at most a
    // cube of 0.2.
    EXPECT_LT(bevelled.volume, sharp.volume);
    EXPECT_GT(bevelled.volume, sharp.volume - 12 * 0.02f * 2.0f - 8 * 0.008f);
}

// Every corner carries its shape's group and colour, and reads inside its band of the texture.
TEST(ModelMeshTest, CornersCarryTheirGroupColourAndBand)
{
    const Vo::ModelMesh mesh =
        Build("group a\nband 2\npaint\nbox 0 0 0 1 1 1 0.1\n"
              "group b\nband 0\ncolour 1 0 0\nlathe y 0 0 0 8 3\n ring 0 1\n ring 1 1\nend\n");
    int inBox = 0;
    int onSide = 0;
    int onCap = 0;
    for (const Hx::RawMeshCorner& c : mesh.GetCorners())
    {
        EXPECT_GE(c.u, 0.0f);
        EXPECT_LE(c.u, 1.0f);
        if (c.group == 0)
        {
            ++inBox;
            EXPECT_EQ(c.color, 0xFFFFFFFFu);
            EXPECT_GT(c.v, 0.5f);
            EXPECT_LT(c.v, 0.75f);
            continue;
        }
        ASSERT_EQ(c.group, 1);
        EXPECT_EQ(c.color, 0x00FF0000u);
        // The side reads band 0, the caps band 3.
        if (c.v < 0.25f)
            ++onSide;
        else
        {
            EXPECT_GT(c.v, 0.75f);
            ++onCap;
        }
    }
    EXPECT_GT(inBox, 0);
    // Eight sides of two triangles, two caps of eight.
    EXPECT_EQ(onSide, 8 * 2 * 3);
    EXPECT_EQ(onCap, 2 * 8 * 3);
}

} // namespace

namespace
{

// The lasers test the car against its body mesh's box: the model keeps the box the car always
// had, so that no laser hits or misses where it did not before.
TEST(ModelMeshTest, TheCarBodyFillsTheBoxTheLasersTestAgainst)
{
    std::ifstream in(TARVIC_SOURCE_DIR "/content-src/models/car_body.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    const Measure m = Measured(Build(text));
    ExpectNear(m.low, Hx::Vec3(-0.9f, -1.8f, -0.25f));
    ExpectNear(m.high, Hx::Vec3(0.9f, 1.8f, 0.7f));
    EXPECT_EQ(m.misturned, 0);
}

} // namespace
