/*
 * Checks how a RenderMesh is read from XML, written back, compared with its blueprint and packed
 * into instance records for drawing. Blueprint and Vector4 build the XML text, Parse turns it into
 * a HexialDataMap, and Read passes that through RenderMesh::Serialize. The same Serialize call
 * reads, writes or updates depending on the stream it is given. The option flags link these steps:
 * reading a value sets its bit, and writing leaves out a value whose bit is clear. A last test
 * reads the id of a Material component.
 */
#include "tests/graphics/SceneFixture.h"

#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/HexialOutStream.h"
#include "hexmoor/data/HexialUpdateStream.h"
#include "hexmoor/data/HexialValue.h"
#include "platform/gfx/HalfFloat.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{

using RenderMeshTest = SceneFixture;
using Hx::HexialDataMap;
using Hx::HexialValue;

std::unique_ptr<HexialDataMap> Parse(const std::string& xml)
{
    // The caller owns the parsed map. Read treats a null result as a failed parse and reports the
    // XML.
    return std::unique_ptr<HexialDataMap>(HexialDataMap::parseXmlFromBuffer(xml.c_str()));
}

std::string Vector4(const char* name, float x, float y, float z, float w)
{
    // std::to_string writes six decimals, so 0.5 becomes 0.500000 and anything finer is lost.
    return std::string("<Vector4 name=\"") + name + "\"><Float value=\"" + std::to_string(x) +
           "\"/><Float value=\"" + std::to_string(y) + "\"/><Float value=\"" + std::to_string(z) +
           "\"/><Float value=\"" + std::to_string(w) + "\"/></Vector4>";
}

std::string Blueprint(const std::string& properties)
{
    // Other tests edit this text by searching for cube.msh and value="2", so each of these must
    // appear first at the place they mean to change.
    return "<RenderMesh version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\">"
           "<String name=\"Mesh\">cube.msh</String>"
           "<Integer name=\"Material Count\" value=\"2\"/>"
           "<String name=\"Material1\">crate</String><String name=\"Material2\">painted</String>" +
           properties + "</RenderMesh>";
}

void Read(RenderMesh& mesh, const std::string& xml)
{
    const std::unique_ptr<HexialDataMap> map = Parse(xml);
    // A failed ASSERT leaves only Read; the calling test goes on with the mesh as it was.
    ASSERT_TRUE(map) << xml;
    Hx::HexialInStream in(map->getRoot());
    mesh.Serialize(&in, "RenderMesh");
}

std::vector<uint8_t> Bytes(uint32_t packed)
{
    std::vector<uint8_t> bytes(4);
    // Copying the integer shows its bytes in memory order. On a little-endian machine the lowest
    // byte comes first, which is blue.
    std::memcpy(bytes.data(), &packed, 4);
    return bytes;
}

// Colours are scaled by 255 and intensity by 10, then cut to whole numbers and held to 0..255. So
// 0.5 gives 127.5 and is stored as 127, intensity 0.15 gives 1.5 and is stored as 1, and 30 gives
// 300 and is stored as 255. NaN becomes 0.
TEST(RenderMeshColour, PackedTruncatedAndSaturated)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        Hx::Vec4 colour;
        std::vector<uint8_t> bytes; // in memory: blue, green, red, intensity
    } cases[] = {
        {{1, 1, 1, 25.5f}, {255, 255, 255, 255}},       {{1, 0.5f, 0, 1}, {0, 127, 255, 10}},
        {{0.2f, 0.4f, 0.6f, 0.15f}, {153, 102, 51, 1}}, {{2, -1, nan, 30}, {0, 0, 255, 255}},
        {{1e30f, -1e30f, 0, -2}, {0, 0, 255, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bytes(RenderMesh::PackColor(c.colour)), c.bytes) << c.colour.x;
    // The round trip keeps what truncation left: 0.5 returns as 127 / 255, about 0.498, while
    // intensity 1 is stored as 10 and returns exactly.
    const Hx::Vec4 back = RenderMesh::UnpackColor(RenderMesh::PackColor(Hx::Vec4(1, 0.5f, 0, 1)));
    EXPECT_NEAR(back.y, 127.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(back.w, 1.0f, 1e-6f);
}

TEST_F(RenderMeshTest, ReadFromABlueprintAndWrittenBack)
{
    RenderMesh mesh;
    Read(mesh, Blueprint(Vector4("Color", 1, 0.5f, 0, 1) + "<Float name=\"Float2\" value=\"0.25\"/>"));
    // Comparing pointers shows that the mesh is bound to the resource manager's own object and not
    // to a second load.
    EXPECT_EQ(mesh.mesh, resources->GetMesh("cube.msh"));
    EXPECT_EQ(mesh.materialNames, (std::vector<std::string>{"crate", "painted"}));
    // "Color" is colour 1; what the blueprint leaves out keeps its bit clear.
    EXPECT_EQ(mesh.optionFlags, RenderMesh::Option_Color1 | RenderMesh::Option_Float2);
    EXPECT_EQ(Bytes(mesh.color1), (std::vector<uint8_t>{0, 127, 255, 10}));
    EXPECT_EQ(mesh.float2, 0.25f);

    // Both the value and its bit are set by hand, because without the bit Color2 would be missing
    // from the written node.
    mesh.color2 = RenderMesh::PackColor(Hx::Vec4(0, 0, 1, 2));
    mesh.optionFlags |= RenderMesh::Option_Color2;
    HexialDataMap written;
    written.getRoot()->setTypeName("GameObject");
    Hx::HexialOutStream out(written.getRoot());
    mesh.Serialize(&out, "RenderMesh");
    // Serialize adds a child node to the GameObject root, and the properties are the children of
    // that node.
    HexialValue* node = written.getRoot()->getFirstChild();
    ASSERT_NE(node, nullptr);
    std::vector<std::string> names;
    for (HexialValue* child = node->getFirstChild(); child; child = child->getNext())
        names.push_back(child->getName());
    // The colour read as "Color" is written under the name Color1. Float1 and Float3 are absent
    // because their bits are clear.
    EXPECT_EQ(names, (std::vector<std::string>{"Mesh", "Material Count", "Material1", "Material2", "Color1",
                                               "Color2", "Float2"}));
    float colour2[4];
    // Blue 1 is packed as 255 and intensity 2 as 20, and both unpack without loss, so exact
    // comparison works.
    ASSERT_TRUE(HexialValue::readFloats(node->findChild("Color2"), colour2, 4, "test"));
    EXPECT_EQ(colour2[2], 1.0f);
    EXPECT_EQ(colour2[3], 2.0f);
    EXPECT_EQ(node->findChild("Mesh")->getText(), "cube.msh");

    // A second read changes materials and values but keeps the bound mesh.
    std::string other = Blueprint(Vector4("Color2", 1, 1, 1, 1));
    // Both names have eight characters, and only the first occurrence is replaced.
    other.replace(other.find("cube.msh"), 8, "ramp.msh");
    Read(mesh, other);
    EXPECT_EQ(mesh.mesh, resources->GetMesh("cube.msh"));
    EXPECT_EQ(Bytes(mesh.color2), (std::vector<uint8_t>{255, 255, 255, 10}));
    // Writing counted too.
    EXPECT_EQ(mesh.readCount, 3);

    // A level layer changes values by name and leaves the mesh and the materials.
    const std::unique_ptr<HexialDataMap> layer =
        Parse("<RenderMesh><Float name=\"Float3\" value=\"4\"/></RenderMesh>");
    Hx::HexialUpdateStream update(layer->getRoot());
    mesh.Serialize(&update, "RenderMesh");
    EXPECT_EQ(mesh.float3, 4.0f);
    // The update stream sets the bit along with the value, so Float3 counts as present from now
    // on.
    EXPECT_NE(mesh.optionFlags & RenderMesh::Option_Float3, 0u);
    EXPECT_EQ(mesh.materialNames.size(), 2u);
}

TEST_F(RenderMeshTest, MaterialKeysAndHostileCounts)
{
    RenderMesh mesh;
    // The key ends in a single character counted up from '1', so the tenth name gets ':', which
    // follows '9' in ASCII.
    mesh.materialNames.assign(10, "crate");
    HexialDataMap written;
    written.getRoot()->setTypeName("GameObject");
    Hx::HexialOutStream out(written.getRoot());
    mesh.Serialize(&out, "RenderMesh");
    // The tenth key ends in the character after '9'.
    EXPECT_NE(written.getRoot()->getFirstChild()->findChild("Material:"), nullptr);

    // A negative count gives an empty list and a huge one is cut to MaxMaterials, each with a
    // message naming the property.
    for (const char* count : {"-3", "100000"})
    {
        SCOPED_TRACE(count);
        RenderMesh hostile;
        std::string xml = Blueprint("");
        // The nine characters of value="2" are replaced, the only such text in a blueprint without
        // further properties.
        xml.replace(xml.find("value=\"2\""), 9, std::string("value=\"") + count + "\"");
        testing::internal::CaptureStdout();
        Read(hostile, xml);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("Material Count"), std::string::npos) << printed;
        // The list takes the limited count as its size, although the blueprint names just two
        // materials.
        EXPECT_EQ(hostile.materialNames.size(), count[0] == '-' ? 0u : size_t(RenderMesh::MaxMaterials));
    }
}

TEST_F(RenderMeshTest, LevelLayersKeepOnlyWhatDiffersFromTheBlueprint)
{
    // The baseline is parsed on its own from the same text that the mesh reads, so at first the
    // two agree in every property.
    const std::unique_ptr<HexialDataMap> blueprint =
        Parse(Blueprint(Vector4("Color1", 1, 1, 1, 1) + "<Float name=\"Float1\" value=\"0.5\"/>"));
    RenderMesh mesh;
    Read(mesh, Blueprint(Vector4("Color1", 1, 1, 1, 1) + "<Float name=\"Float1\" value=\"0.5\"/>"));
    // The blueprint has no Float2, so this value must not reach the layer in any case below,
    // although its bit is set.
    mesh.float2 = 3.0f;
    mesh.optionFlags |= RenderMesh::Option_Float2;
    // A change of 0.007 in Float1 is dropped and one of 0.01 is written, so the tolerance lies
    // between them. Green 0.9 packs to 229 against 255, and intensity 1.2 to 12 against 10, which
    // is enough to write the colour.
    const struct
    {
        float float1;
        Hx::Vec4 colour;
        std::vector<std::string> written;
    } cases[] = {
        {0.507f, {1, 1, 1, 1}, {}},
        {0.51f, {1, 1, 1, 1}, {"Float1"}},
        {0.5f, {1, 0.9f, 1, 1}, {"Color1"}},
        {0.4f, {1, 1, 1, 1.2f}, {"Color1", "Float1"}},
    };
    for (const auto& c : cases)
    {
        mesh.float1 = c.float1;
        mesh.SetColor1(c.colour);
        // A new layer for each case keeps names written by an earlier one out of the comparison.
        HexialDataMap layer;
        mesh.VSaveToLevelLayer(layer.getRoot(), blueprint->getRoot());
        std::vector<std::string> names;
        for (HexialValue* child = layer.getRoot()->getFirstChild(); child; child = child->getNext())
            names.push_back(child->getName());
        EXPECT_EQ(names, c.written) << c.float1;
    }
}

TEST_F(RenderMeshTest, ObjectIdsRepeatAfter256)
{
    RenderMesh first;
    first.VInitialize(0);
    EXPECT_TRUE(first.inView);
    EXPECT_TRUE(first.visible);
    // The first mesh and these 255 use up all 256 ids, so the next one starts over. The first mesh
    // is still alive then: an id is not unique among living meshes.
    for (int i = 0; i < 255; ++i)
    {
        RenderMesh between;
        between.VInitialize(0);
        EXPECT_LT(between.objectId, 256u);
    }
    RenderMesh again;
    again.VInitialize(0);
    EXPECT_EQ(again.objectId, first.objectId);
}

TEST_F(RenderMeshTest, InstanceRecordsOfBothLayouts)
{
    Hx::GameObject* object = MakeMesh("cube.msh", {"crate"}, Hx::Vec3(1, 2, 3));
    RenderMesh* mesh = MeshOf(object);
    mesh->color1 = 0x0A00FF7F;
    mesh->color2 = 0x12345678;
    mesh->float1 = 0.5f;
    mesh->float2 = -2.0f;
    mesh->float3 = 100.0f;
    Vo::InstanceRecord plain;
    mesh->PackInstance(Vo::MaterialPass::Kind_Plain, plain, Hx::Mtx44::Identity(), 0.02f);
    // The record starts with three rows of four floats. The fourth float of each row holds the
    // translation, which puts x, y and z at float 3, 7 and 11.
    EXPECT_EQ(plain.Get<float>(3 * 4), 1.0f);
    EXPECT_EQ(plain.Get<float>(7 * 4), 2.0f);
    EXPECT_EQ(plain.Get<float>(11 * 4), 3.0f);
    EXPECT_EQ(plain.Get<float>(0), 1.0f);
    EXPECT_EQ(plain.Get<uint32_t>(48), 0x0A00FF7Fu);
    EXPECT_EQ(plain.Get<uint32_t>(52), 0x12345678u);
    // From byte 56 on the values are 16-bit floats. The chosen numbers are exact in that format,
    // as is an object id below 256, so EXPECT_EQ can be used.
    EXPECT_EQ(Gfx::HalfToFloat(plain.Get<uint16_t>(56)), 0.5f);
    EXPECT_EQ(Gfx::HalfToFloat(plain.Get<uint16_t>(58)), -2.0f);
    EXPECT_EQ(Gfx::HalfToFloat(plain.Get<uint16_t>(60)), 100.0f);
    EXPECT_EQ(Gfx::HalfToFloat(plain.Get<uint16_t>(62)), static_cast<float>(mesh->objectId));

    // The G-buffer layout: motion over the frame time, turned into view space.
    transformer.VUpdate(0.02f);
    // A move of 0.1 in 0.02 seconds is 5 units per second along x, and 0.01 radians in that time
    // is a spin of 0.5 per second about z. The transformer has to update before and after the move
    // for both poses to be known.
    object->GetTransform().SetPos(Hx::Vec3(1.1f, 2, 3));
    object->GetTransform().RotateLocalZRad(0.01f);
    transformer.VUpdate(0.02f);
    const Hx::Mtx44 quarterTurn = Hx::Mtx44::RotateZ(1.5707964f);
    Vo::InstanceRecord gbuffer;
    mesh->PackInstance(Vo::MaterialPass::Kind_GBuffer, gbuffer, quarterTurn, 0.02f);
    // The quarter turn about z carries motion along world x into view y, so byte 48 holds 0 and
    // byte 50 holds 5. The spin at byte 60 keeps its value because its axis is the axis of the
    // turn.
    EXPECT_NEAR(Gfx::HalfToFloat(gbuffer.Get<uint16_t>(48)), 0.0f, 0.01f);
    EXPECT_NEAR(Gfx::HalfToFloat(gbuffer.Get<uint16_t>(50)), 5.0f, 0.01f);
    EXPECT_EQ(Gfx::HalfToFloat(gbuffer.Get<uint16_t>(54)), 0.5f);
    EXPECT_NEAR(Gfx::HalfToFloat(gbuffer.Get<uint16_t>(60)), 0.5f, 0.01f);
    EXPECT_EQ(gbuffer.Get<float>(3 * 4), 1.1f);
    // Without a frame time there is no motion.
    mesh->PackInstance(Vo::MaterialPass::Kind_GBuffer, gbuffer, quarterTurn, 0.0f);
    // 0.1 divided by a frame time of zero would be infinite; the record must hold 0 here.
    EXPECT_EQ(Gfx::HalfToFloat(gbuffer.Get<uint16_t>(50)), 0.0f);
}

TEST(MaterialComponent, CarriesItsId)
{
    const std::unique_ptr<HexialDataMap> map =
        Parse("<Material version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\">"
              "<Integer name=\"Material ID\" value=\"1\"/></Material>");
    Material material;
    EXPECT_EQ(material.materialId, 0);
    Hx::HexialInStream in(map->getRoot());
    material.Serialize(&in, "Material");
    EXPECT_EQ(material.materialId, 1);
    // VGetID gives 31, a number apart from the materialId 1 that was just read.
    EXPECT_EQ(material.VGetID(), 31);
}

} // namespace
