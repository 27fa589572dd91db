/*
 * Takes the vector and matrix types through their ways in and out of a data map: directly into an
 * array node, through the streams as named groups, and as single named elements among siblings. In
 * each form the numbers become Float children in order. Failed reads from a map must leave the
 * target as it was and report, and the tests count or look for those warnings. The last test fills
 * a vector from a text file instead, where a failed read does keep the numbers it found.
 */
#include "tests/hexmoor/TempFolder.h"
#include "tests/hexmoor/TreeDump.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/HexialOutStream.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Mtx44.h"
#include "hexmoor/data/StreamFloat4.h"
#include "hexmoor/data/TextFileDataStream.h"
#include "hexmoor/math/Vec2.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

using Hx::HexialDataMap;
using Hx::HexialValue;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Each search resumes one character after the last match, so overlapping matches count too: "aa"
// occurs twice in "aaa".
int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Takes ownership of the parsed map. The result is null when the text is refused, so callers
// assert it first.
std::unique_ptr<HexialDataMap> Parse(const char* xml)
{
    return std::unique_ptr<HexialDataMap>(HexialDataMap::parseXmlFromBuffer(xml));
}

TEST(VectorDataMap, EveryTypeRoundTripsThroughItsArrayForm)
{
    HexialDataMap map;
    // One node is reused for all the types below, so each form is written over what the one before
    // it left.
    HexialValue* root = map.getRoot();

    const Hx::Vec2 v2(1, 2);
    const Hx::Vec3 v3(3, 4, 5);
    const Hx::Vec4 v4(6, 7, 8, 9);
    Hx::Mtx44 m44;
    // Sixteen different values with an exact half, so a swapped or skipped element shows up and
    // plain equality holds.
    for (int i = 0; i < 16; ++i)
        m44.m[i] = static_cast<float>(i) + 0.5f;
    const Hx::Mtx33 m33(m44);

    ASSERT_TRUE(v4.SerializeOut(root, false));
    EXPECT_EQ(root->getKind(), Hx::HexialArray);
    EXPECT_EQ(PrintTree(root->getFirstChild()),
              "<Float value=\"6.000000\" />\n<Float value=\"7.000000\" />\n<Float value=\"8.000000\" />\n"
              "<Float value=\"9.000000\" />\n");
    Hx::Vec4 r4;
    ASSERT_TRUE(r4.SerializeIn(root, false));
    EXPECT_EQ(r4, v4);

    // A shorter form overwrites the first children and leaves the rest.
    ASSERT_TRUE(v2.SerializeOut(root, false));
    Hx::Vec2 r2;
    // The node still has four children, now 1, 2, 8 and 9. The read takes the first two and is not
    // put off by the surplus.
    ASSERT_TRUE(r2.SerializeIn(root, true));
    EXPECT_EQ(r2, v2);
    ASSERT_TRUE(v3.SerializeOut(root, false));
    Hx::Vec3 r3;
    ASSERT_TRUE(r3.SerializeIn(root, false));
    EXPECT_EQ(r3, v3);

    // Now the form is longer than what is there: the children already present are overwritten and
    // the missing ones added.
    ASSERT_TRUE(m44.SerializeOut(root, false));
    Hx::Mtx44 r44;
    ASSERT_TRUE(r44.SerializeIn(root, false));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(r44.m[i], m44.m[i]);
    // Nine values go over the sixteen, and the read has to stop after the ninth.
    ASSERT_TRUE(m33.SerializeOut(root, false));
    Hx::Mtx33 r33;
    ASSERT_TRUE(r33.SerializeIn(root, false));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(r33.m[i], m33.m[i]);
}

TEST(VectorDataMap, TooFewElementsLeaveTheTargetAndReportOnce)
{
    const auto map = Parse("<Vector3><Float value=\"1\" /><Float value=\"2\" /></Vector3>");
    ASSERT_TRUE(map);
    Debug::GlobalLogger logger;
    // The map holds 1 and 2, so a target of nines would show even a partial read.
    const Hx::Vec4 before4(9, 9, 9, 9);
    Hx::Vec4 v4 = before4;
    Hx::Vec3 v3(9, 9, 9);
    Hx::Mtx33 m33 = Hx::Mtx33::Identity();

    CaptureStderr();
    EXPECT_FALSE(v4.SerializeIn(map->getRoot(), false));
    std::string report = GetCapturedStderr();
    EXPECT_EQ(v4, before4);
    EXPECT_EQ(CountOf(report, "warning"), 1) << report;

    CaptureStderr();
    EXPECT_FALSE(v3.SerializeIn(map->getRoot()->getFirstChild(), false)); // a Float holds no elements
    EXPECT_FALSE(m33.SerializeIn(map->getRoot(), false));
    report = GetCapturedStderr();
    EXPECT_EQ(v3, Hx::Vec3(9, 9, 9));
    EXPECT_EQ(m33.m[0], 1.0f);
    // In the identity this element is 0. Had the two available values been copied before the
    // failure, it would be 2.
    EXPECT_EQ(m33.m[1], 0.0f);
    // One warning for each of the two failed reads.
    EXPECT_EQ(CountOf(report, "warning"), 2) << report;
}

TEST(VectorDataMap, StreamFormsWriteArrayGroupsAndReadThemBack)
{
    HexialDataMap map;
    map.getRoot()->setTypeName("Component");
    Hx::Vec2 v2(1, 2);
    Hx::Vec3 v3(3, 4, 5);
    Hx::Vec4 v4(6, 7, 8, 9);
    // A rotation gives elements that six decimals cannot hold exactly, unlike the whole numbers in
    // the vectors above.
    Hx::Mtx33 m33 = Hx::Mtx33::RotateZ(0.5f);
    {
        Hx::HexialOutStream out(map.getRoot());
        // These functions take the stream by pointer and work both ways: the same four calls read
        // the values back below.
        Hx::SerializeVec2(v2, "a", &out);
        Hx::SerializeVec3(v3, "b", &out);
        Hx::SerializeVec4(v4, "c", &out);
        Hx::SerializeMtx33(m33, "orientation", &out);
    }
    const std::string text = PrintTree(map.getRoot());
    EXPECT_NE(text.find("  <Vector2 name=\"a\" >\n    <Float value=\"1.000000\" />\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("  <Vector3 name=\"b\" >"), std::string::npos);
    EXPECT_NE(text.find("  <Vector4 name=\"c\" >"), std::string::npos);
    EXPECT_NE(text.find("  <Matrix3x3 name=\"orientation\" >"), std::string::npos);
    for (const HexialValue* group = map.getRoot()->getFirstChild(); group; group = group->getNext())
        EXPECT_EQ(group->getKind(), Hx::HexialArray);

    const auto reread = Parse(text.c_str());
    ASSERT_TRUE(reread);
    Hx::Vec2 r2;
    Hx::Vec3 r3;
    Hx::Vec4 r4;
    Hx::Mtx33 r33;
    // An in stream starts on the value it is given and moves on from sibling to sibling, so it
    // gets the first group and not the component around it. The reads must keep the order of the
    // writes.
    Hx::HexialInStream in(reread->getRoot()->getFirstChild());
    Hx::SerializeVec2(r2, "a", &in);
    Hx::SerializeVec3(r3, "b", &in);
    Hx::SerializeVec4(r4, "c", &in);
    Hx::SerializeMtx33(r33, "orientation", &in);
    EXPECT_EQ(r2, v2);
    EXPECT_EQ(r3, v3);
    EXPECT_EQ(r4, v4);
    // For example, the cosine of 0.5 is 0.8775826 and is written as 0.877583, which is off by less
    // than the tolerance.
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(r33.m[i], m33.m[i], 1e-6); // the XML form keeps six decimals
}

TEST(VectorDataMap, ElementsAreWrittenNamedAndFoundByName)
{
    HexialDataMap map;
    HexialValue* root = map.getRoot();
    root->setTypeName("Object");
    // The writers fill an existing node, so an empty one is added first and then turned into the
    // named element.
    HexialValue* first = root->appendChild(Hx::HexialNull);
    Hx::WriteVec3Element(first, Hx::Vec3(1, 2, 3), "position");
    HexialValue* second = first->insertAfter(Hx::HexialNull);
    Hx::WriteVec3Element(second, Hx::Vec3(4, 5, 6), "scale");
    HexialValue* third = second->insertAfter(Hx::HexialNull);
    Hx::WriteMtx33Element(third, Hx::Mtx33::Identity(), "orientation");
    EXPECT_EQ(
        PrintTree(first),
        "<Vector3 name=\"position\" >\n  <Float value=\"1.000000\" />\n  <Float value=\"2.000000\" />\n"
        "  <Float value=\"3.000000\" />\n</Vector3>\n"
        "<Vector3 name=\"scale\" >\n  <Float value=\"4.000000\" />\n  <Float value=\"5.000000\" />\n"
        "  <Float value=\"6.000000\" />\n</Vector3>\n"
        "<Matrix3x3 name=\"orientation\" >\n  <Float value=\"1.000000\" />\n  <Float value=\"0.000000\" />\n"
        "  <Float value=\"0.000000\" />\n  <Float value=\"0.000000\" />\n  <Float value=\"1.000000\" />\n"
        "  <Float value=\"0.000000\" />\n  <Float value=\"0.000000\" />\n  <Float value=\"0.000000\" />\n"
        "  <Float value=\"1.000000\" />\n</Matrix3x3>\n");

    Hx::Vec3 scale;
    // The search runs along the siblings from the node given, so the second element is found from
    // the first.
    EXPECT_TRUE(Hx::ReadVec3Element(first, "scale", scale));
    EXPECT_EQ(scale, Hx::Vec3(4, 5, 6));
    Hx::Vec3 missing(7, 7, 7);
    // A name that is not there gives false and leaves the target alone.
    EXPECT_FALSE(Hx::ReadVec3Element(first, "velocity", missing));
    EXPECT_EQ(missing, Hx::Vec3(7, 7, 7));
    Hx::Mtx33 orientation;
    // This form takes no name, yet gets past the two vectors to the matrix.
    EXPECT_TRUE(Hx::ReadMtx33Element(first, orientation));
    // Elements 0, 4 and 8 are the diagonal, the ones that are 1 in an identity.
    EXPECT_EQ(orientation.m[4], 1.0f);

    // The cursor forms take the values in order.
    HexialValue* cursor = first;
    Hx::Vec3 position;
    Hx::Mtx33 read;
    // Takes the address of the cursor because a successful read moves it to the next sibling.
    // After the third read there is none, so it ends up null.
    EXPECT_TRUE(Hx::ReadVec3Element(&cursor, position));
    EXPECT_TRUE(Hx::ReadVec3Element(&cursor, scale));
    EXPECT_TRUE(Hx::ReadMtx33Element(&cursor, read));
    EXPECT_EQ(position, Hx::Vec3(1, 2, 3));
    EXPECT_EQ(read.m[8], 1.0f);
    EXPECT_EQ(cursor, nullptr);
    Debug::GlobalLogger logger;
    CaptureStderr();
    // Reading on from the null cursor is refused with a warning, and the position read earlier
    // stays.
    EXPECT_FALSE(Hx::ReadVec3Element(&cursor, position));
    EXPECT_NE(GetCapturedStderr().find("warning"), std::string::npos);
    EXPECT_EQ(position, Hx::Vec3(1, 2, 3));
}

TEST(VectorDataMap, StreamFloat4FillsAVec4)
{
    TempFolder folder;
    folder.Write("four.txt", "1 2 3 4");
    folder.Write("three.txt", "5 6 7");
    Data::TextFileDataStream four;
    ASSERT_TRUE(four.openFile("four.txt", "rt"));
    Hx::Vec4 v;
    EXPECT_TRUE(Hx::StreamFloat4(four, v));
    EXPECT_EQ(v, Hx::Vec4(1, 2, 3, 4));
    Data::TextFileDataStream three;
    ASSERT_TRUE(three.openFile("three.txt", "rt"));
    // The vector still holds 1, 2, 3, 4 from the first file. The second has three numbers, so the
    // read fails with those stored and the old 4 in last place.
    EXPECT_FALSE(Hx::StreamFloat4(three, v));
    EXPECT_EQ(v, Hx::Vec4(5, 6, 7, 4));
}

} // namespace
