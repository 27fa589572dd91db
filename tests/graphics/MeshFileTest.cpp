/*
 * Loads mesh files built in memory, both the versioned ".msh" layout and the chunked ".mop"
 * layout, and compares the resulting MeshResource with the numbers that went in. The valid
 * builders at the top serve the loading tests and are also cut and altered for the test of damaged
 * files. Chunk reading is tested on its own as well, from a buffer and from a file. A file that is
 * refused still yields a mesh under the requested name, one that shares the buffers of "Default"
 * and can be drawn.
 */
#include "tests/graphics/DeviceFixture.h"
#include "tests/graphics/ResourceFixture.h"
#include "tests/hexmoor/TempFolder.h"

#include "graphics/resources/ChunkReader.h"
#include "graphics/resources/MeshFileData.h"
#include "platform/gfx/Buffer.h"
#include "platform/gfx/VertexDeclaration.h"

namespace
{

using MeshFileTest = ResourceFixture;

// Two triangles of "p3u2" vertices spanning x from 10 to 12.
const std::vector<float> farQuad = {10, 0, 0, 0, 0, 12, 0, 0, 1, 0, 12, 1, 0, 1, 1, 10, 1, -1, 0, 1};
const std::vector<uint16_t> quadIndices = {0, 1, 2, 0, 2, 3};

// Sixty indices over three "p3" vertices that cover the middle of the screen in clip space.
std::vector<uint16_t> SixtyIndices()
{
    std::vector<uint16_t> indices;
    for (int i = 0; i < 20; ++i)
        indices.insert(indices.end(), {0, 1, 2});
    return indices;
}
// Already in clip space, with z at 0.5 between the near and far planes, so it can be drawn without
// a transform.
const std::vector<float> bigTriangle = {-0.9f, -0.9f, 0.5f, 0.9f, -0.9f, 0.5f, 0.0f, 0.9f, 0.5f};

// Two groups starting at index 0 and 30, over one triangle repeated twenty times. The trailing
// seven floats are the radius, 2, followed by the minimum and maximum corners.
std::string ValidVersion6()
{
    return MeshFile(6, "p3", {0, 30}, SixtyIndices(), 3, bigTriangle, {2, -1, -1, 0, 1, 1, 0});
}

std::string ValidChunkMesh()
{
    // Position, normal and texture coordinate of three vertices, 32 bytes each.
    std::vector<float> vertices;
    // The stride is 12 + 12 + 8 = 32 bytes. The positions are (0, 2, -1), (1, 2, -1) and (2, 2,
    // -1); the last is the farthest from the origin, at sqrt(4 + 4 + 1) = 3.
    for (int i = 0; i < 3; ++i)
        vertices.insert(vertices.end(), {static_cast<float>(i), 2.0f, -1.0f, 0, 0, 1, 0.5f, 0.5f});
    return AttrChunk("position", Gfx::DeclUsage_Position, "float3", Gfx::DeclType_Float3) +
           AttrChunk("normal", Gfx::DeclUsage_Normal, "float3", Gfx::DeclType_Float3) +
           AttrChunk("uv", Gfx::DeclUsage_TexCoord, "float2", Gfx::DeclType_Float2) +
           VDataChunk(32, 3, vertices) + IDataChunk(2, {0, 1, 2}) + BoneNamesChunk({"root", "arm"});
}

TEST_F(MeshFileTest, MeshFilesOfBothVersionsLoad)
{
    TempFolder folder;
    folder.Write("meshes/far.msh", MeshFile(5, "p3u2", {0}, quadIndices, 4, farQuad));
    folder.Write("meshes/groups.msh", ValidVersion6());

    Hx::MeshResource* far = resources->GetMesh("far.msh");
    EXPECT_TRUE(far->fromFile);
    EXPECT_EQ(far->format->code, "p3u2");
    EXPECT_EQ(far->stride, 20u);
    EXPECT_EQ(far->vertexCount, 4u);
    // The loader adds the total index count after the group starts, so a group runs from its own
    // entry to the next one: {0} with six indices becomes {0, 6}.
    EXPECT_EQ(far->indexRanges, (std::vector<uint32_t>{0, 6}));
    // Version 5 measures its vertices; the radius is taken from the mesh origin.
    EXPECT_FLOAT_EQ(far->minimum.x, 10.0f);
    EXPECT_FLOAT_EQ(far->maximum.x, 12.0f);
    EXPECT_FLOAT_EQ(far->minimum.z, -1.0f);
    // The farthest vertex is (12, 1, 0), hence sqrt(144 + 1).
    EXPECT_FLOAT_EQ(far->radius, std::sqrt(12.0f * 12.0f + 1.0f));
    EXPECT_EQ(far->vertices->GetSize(), 80u);
    EXPECT_EQ(far->path, "meshes/far.msh");

    Hx::MeshResource* groups = resources->GetMesh("groups.msh");
    EXPECT_EQ(groups->indexRanges, (std::vector<uint32_t>{0, 30, 60}));
    EXPECT_EQ(groups->indexCount, 60u);
    // Version 6 takes its bounds from the file: measured, the radius of this triangle would be
    // only about 1.37.
    EXPECT_FLOAT_EQ(groups->radius, 2.0f);
    EXPECT_FLOAT_EQ(groups->maximum.y, 1.0f);

    // The buffers hold the file's triangles: drawn, they cover the middle of the screen.
    Gfx::Device& device = *graphics->GetDevice();
    std::string errors;
    const std::string text = FlatEffect("        cullmode none\n");
    std::unique_ptr<Gfx::Effect> effect =
        Gfx::Effect::Create(device, "flat.fx", text.data(), text.size(), errors);
    ASSERT_NE(effect, nullptr) << errors;
    device.Clear(Gfx::Clear_Target | Gfx::Clear_ZBuffer, 0xFF000000, 1.0f, 0);
    unsigned passes = 0;
    effect->SetTechnique(effect->FindNextValidTechnique(nullptr));
    ASSERT_TRUE(effect->Begin(passes, 0));
    effect->BeginPass(0);
    device.SetVertexDeclaration(groups->format->declaration.get());
    device.SetStreamSource(0, groups->vertices, 0, groups->stride & 0xFF);
    device.SetIndices(groups->indices);
    // Draws the second group: ten triangles, which are 30 indices, from index 30 on.
    device.DrawIndexedPrimitive(Gfx::Primitive_TriangleList, 0, 0, groups->vertexCount, 30, 10);
    effect->EndPass();
    effect->End();
    std::vector<uint8_t> pixels;
    unsigned w = 0;
    unsigned h = 0;
    ASSERT_TRUE(device.ReadPixels(nullptr, pixels, w, h));
    // Byte offset of the centre pixel at four bytes a pixel. The triangle covers it, while byte 4,
    // in the second pixel of the image, lies outside and keeps the cleared 0.
    const size_t middle = (static_cast<size_t>(h / 2) * w + w / 2) * 4;
    EXPECT_EQ(pixels[middle], 255);
    EXPECT_EQ(pixels[4], 0);
}

// The same bytes are stored under two names, so only the "_dynamic" in the name can explain the
// difference: such a mesh has memory pointers instead of a vertex buffer.
TEST_F(MeshFileTest, ADynamicMeshStaysInSystemMemory)
{
    TempFolder folder;
    const std::string file = MeshFile(5, "p3u2", {0}, quadIndices, 4, farQuad);
    folder.Write("meshes/flag_dynamic.msh", file);
    folder.Write("meshes/flag.msh", file);
    const Hx::MeshResource* dynamic = resources->GetMesh("flag_dynamic.msh");
    EXPECT_TRUE(dynamic->dynamic);
    EXPECT_EQ(dynamic->vertices, nullptr);
    ASSERT_NE(dynamic->vertexMemory, nullptr);
    EXPECT_EQ(std::memcmp(dynamic->vertexMemory, farQuad.data(), farQuad.size() * 4), 0);
    EXPECT_EQ(std::vector<uint16_t>(dynamic->indexMemory, dynamic->indexMemory + 6), quadIndices);
    const Hx::MeshResource* managed = resources->GetMesh("flag.msh");
    EXPECT_FALSE(managed->dynamic);
    EXPECT_NE(managed->vertices, nullptr);
    EXPECT_EQ(managed->vertexMemory, nullptr);
}

TEST_F(MeshFileTest, AChunkMeshFilesItsOwnVertexFormat)
{
    TempFolder folder;
    folder.Write("meshes/arm.mop", ValidChunkMesh());
    Hx::MeshResource* arm = nullptr;
    const std::string output = Printed([&] { arm = resources->GetMesh("arm.mop"); });
    EXPECT_EQ(output, "");
    EXPECT_TRUE(arm->fromFile);
    // Built from the attribute chunks in file order: position, normal and texture coordinate, each
    // with its float count.
    EXPECT_EQ(arm->format->code, "Pf3Nf3Uf2");
    EXPECT_EQ(arm->stride, 32u);
    EXPECT_EQ(arm->vertexCount, 3u);
    EXPECT_EQ(arm->indexRanges, (std::vector<uint32_t>{0, 3}));
    EXPECT_EQ(arm->boneNames, (std::vector<std::string>{"root", "arm"}));
    EXPECT_FLOAT_EQ(arm->maximum.x, 2.0f);
    EXPECT_FLOAT_EQ(arm->minimum.z, -1.0f);
    EXPECT_FLOAT_EQ(arm->radius, std::sqrt(9.0f));
    const std::vector<Gfx::VertexElement>& elements = arm->format->declaration->GetElements();
    // Three attributes and the closing element, recognised by stream 0xFF. The offsets are running
    // sums of the sizes before them: 0, 12, 24.
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[0].offset, 0);
    EXPECT_EQ(elements[1].offset, 12);
    EXPECT_EQ(elements[2].offset, 24);
    EXPECT_EQ(elements[2].usage, Gfx::DeclUsage_TexCoord);
    EXPECT_EQ(elements[3].stream, 0xFF);
    // The format is filed under its code, so a later mesh with the same attributes meets this one.
    EXPECT_EQ(graphics->GetVertexFormat("Pf3Nf3Uf2"), arm->format);
}

// A chunk is a zero-terminated name, a four-byte size and the payload. Names may have up to 256
// characters. The strings with an explicit length contain zero bytes, which would otherwise end
// them early; "IDATA" at length 8 stops after two of its four size bytes.
TEST(ChunkReaderTest, ReadsChunksToTheEndAndStopsAtBadHeaders)
{
    const struct
    {
        const char* name;
        std::string file;
        size_t chunks;
        const char* message;
    } cases[] = {
        {"ends exactly", Chunk("A", "xy") + Chunk("B", ""), 2, ""},
        {"empty file", "", 0, ""},
        {"256-character name", Chunk(std::string(256, 'n'), "z"), 1, ""},
        {"257-character name", Chunk(std::string(257, 'n'), "z"), 0, "bad chunk name size\n"},
        {"size past the end", Chunk("A", "1") + std::string("VDATA\0\x64\0\0\0abc", 12), 1,
         "bad chunk size: 100, VDATA\n"},
        {"name without end", Chunk("A", "1") + "VDA", 1, "chunk name runs past the end of the file\n"},
        {"size cut short", std::string("IDATA\0\x02\0", 8), 0,
         "chunk size of IDATA runs past the end of the file\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Hx::ChunkReader reader(reinterpret_cast<const uint8_t*>(c.file.data()),
                               static_cast<uint32_t>(c.file.size()));
        Hx::Chunk chunk;
        size_t read = 0;
        testing::internal::CaptureStdout();
        // NextChunk returns false both at the end of the file and at a bad header, so only the
        // printed message tells the two apart.
        while (reader.NextChunk(chunk))
            ++read;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(read, c.chunks);
    }
}

TEST(ChunkReaderTest, MeshChunksAreParsedWithWhatTheyHold)
{
    // The normal takes 12 bytes and the weights 16, which makes the stride of 28 and seven floats
    // for one vertex. The type text "odd" has no effect: the code Wf4 follows the numeric type.
    const std::string file = AttrChunk("normal", Gfx::DeclUsage_Normal, "float3", Gfx::DeclType_Float3) +
                             AttrChunk("weights", Gfx::DeclUsage_BlendWeight, "odd", Gfx::DeclType_Float4) +
                             VDataChunk(28, 1, {1, 2, 3, 4, 5, 6, 7}) + IDataChunk(4, {0, 0}) +
                             Chunk("FOO", "??");
    Hx::ChunkReader reader(reinterpret_cast<const uint8_t*>(file.data()), static_cast<uint32_t>(file.size()));
    Hx::MeshFileData data;
    testing::internal::CaptureStdout();
    // Four-byte indices and an unknown chunk are reported and skipped, but do not make the parse
    // fail; the mesh simply ends up without indices.
    EXPECT_TRUE(data.Parse(reader));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(output, "index size currently unsupported (4 != 2)\nhuh? : FOO\n");
    EXPECT_EQ(data.indexCount, 0u);
    EXPECT_EQ(data.attributeCode, "Nf3Wf4");
    EXPECT_EQ(data.attributes[1].typeCode, 7);
    EXPECT_EQ(data.attributes[0].typeCode, 3);
    // No FLOAT3 or FLOAT4 position: no bounds.
    EXPECT_EQ(data.radius, 0.0f);
    EXPECT_EQ(data.maximum.x, 0.0f);
    EXPECT_EQ(data.FindFault(), "");
}

TEST(ChunkReaderTest, OpensAFileOfItsOwn)
{
    TempFolder folder;
    folder.Write("walk.arm", Chunk("A", "12") + Chunk("B", "3"));
    Hx::ChunkReader reader;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.OpenFile("missing.arm"));
    // The file was written in lower case, so opening must not depend on the case of the name, nor
    // on the failed attempt before.
    ASSERT_TRUE(reader.OpenFile("WALK.ARM"));
    Hx::Chunk chunk;
    ASSERT_TRUE(reader.NextChunk(chunk));
    // The payload is raw bytes without a closing zero, so the size has to be given.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk.payload), chunk.size), "12");
    ASSERT_TRUE(reader.NextChunk(chunk));
    EXPECT_EQ(chunk.name, "B");
    EXPECT_FALSE(reader.NextChunk(chunk));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "failed to open: missing.arm\n");
}

// Every cut of a good file and every hostile count or index ends in the "Default" mesh
// with a message, or (for a chunk mesh cut after whole chunks) in a mesh whose buffers
// hold what it claims.
TEST_F(MeshFileTest, TruncatedAndHostileFilesNeverCrash)
{
    TempFolder folder;
    // A damaged file and whether it may still load. With mayLoad false the result must share the
    // buffers of "Default"; a chunk file cut between two chunks can still be a whole mesh, so
    // those cuts allow both outcomes.
    struct Fixture
    {
        std::string name;
        std::string file;
        bool mayLoad;
    };
    std::vector<Fixture> fixtures;
    const std::string version5 = MeshFile(5, "p3u2", {0}, quadIndices, 4, farQuad);
    const std::string version6 = ValidVersion6();
    const std::string chunkMesh = ValidChunkMesh();
    for (size_t cut = 0; cut < version5.size(); ++cut)
        fixtures.push_back({"cut5_" + std::to_string(cut) + ".msh", version5.substr(0, cut), false});
    for (size_t cut = 0; cut < version6.size(); ++cut)
        fixtures.push_back({"cut6_" + std::to_string(cut) + ".msh", version6.substr(0, cut), false});
    for (size_t cut = 0; cut < chunkMesh.size(); ++cut)
        fixtures.push_back({"cut_" + std::to_string(cut) + ".mop", chunkMesh.substr(0, cut), true});

    const std::vector<float> v6Trailer = {1, 0, 0, 0, 1, 1, 1};
    // Seventeen elements of four floats take 17 * 4 * 4 = 272 bytes, more than the 255 that fit in
    // one byte.
    std::string wideCode;
    for (int i = 0; i < 17; ++i)
        wideCode += "p4";
    const std::vector<float> wideVertices(3 * 17 * 4, 0.5f);
    // Most entries break one rule: index 3 with three vertices, a group start beyond the indices,
    // 24 bytes of attributes in a stride of 12, or 0x10000 * 0x10000 bytes, which wraps to 0 in 32
    // bits. The second entry is still valid here and is altered below by its position, so it has
    // to stay second.
    const std::vector<Fixture> hostile = {
        {"version7.msh", MeshFile(7, "p3", {0}, {0, 1, 2}, 3, bigTriangle, v6Trailer), false},
        {"huge_index_count.msh", MeshFile(6, "p3", {0}, {0, 1, 2}, 3, bigTriangle, v6Trailer), false},
        {"huge_vertex_count.msh", MeshFile(6, "p3", {0}, {0, 1, 2}, 0x7FFFFFFF, bigTriangle, v6Trailer),
         false},
        {"negative_vertices.msh", MeshFile(6, "p3", {0}, {0, 1, 2}, -3, bigTriangle, v6Trailer), false},
        {"index_past_vertices.msh", MeshFile(6, "p3", {0}, {0, 1, 3}, 3, bigTriangle, v6Trailer), false},
        {"group_past_indices.msh", MeshFile(6, "p3", {0, 4}, {0, 1, 2}, 3, bigTriangle, v6Trailer), false},
        {"groups_backwards.msh", MeshFile(6, "p3", {0, 3, 1}, SixtyIndices(), 3, bigTriangle, v6Trailer),
         false},
        {"negative_group.msh", MeshFile(6, "p3", {-3}, {0, 1, 2}, 3, bigTriangle, v6Trailer), false},
        {"no_vertex_size.msh", MeshFile(6, "zz", {0}, {0, 1, 2}, 3, bigTriangle, v6Trailer), false},
        {"endless_code.msh", std::string("\x06\0\0\0", 4) + std::string(400, 'p'), false},
        {"bad_attribute_type.mop",
         AttrChunk("p", Gfx::DeclUsage_Position, "short2", Gfx::DeclType_Short2) +
             VDataChunk(12, 3, bigTriangle) + IDataChunk(2, {0, 1, 2}),
         false},
        {"attributes_past_stride.mop",
         AttrChunk("p", Gfx::DeclUsage_Position, "float3", Gfx::DeclType_Float3) +
             AttrChunk("n", Gfx::DeclUsage_Normal, "float3", Gfx::DeclType_Float3) +
             VDataChunk(12, 3, bigTriangle) + IDataChunk(2, {0, 1, 2}),
         false},
        {"chunk_index_past_vertices.mop",
         AttrChunk("p", Gfx::DeclUsage_Position, "float3", Gfx::DeclType_Float3) +
             VDataChunk(12, 3, bigTriangle) + IDataChunk(2, {0, 1, 9}),
         false},
        {"vertex_count_overflow.mop",
         AttrChunk("p", Gfx::DeclUsage_Position, "float3", Gfx::DeclType_Float3) +
             VDataChunk(0x10000, 0x10000, bigTriangle) + IDataChunk(2, {0, 1, 2}),
         false},
        {"format_filed_with_another_stride.mop",
         AttrChunk("p", Gfx::DeclUsage_Position, "float3", Gfx::DeclType_Float3) +
             AttrChunk("n", Gfx::DeclUsage_Normal, "float3", Gfx::DeclType_Float3) +
             AttrChunk("u", Gfx::DeclUsage_TexCoord, "float2", Gfx::DeclType_Float2) +
             VDataChunk(36, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}) + IDataChunk(2, {0, 0, 0}),
         false},
        {"bone_count_past_payload.mop",
         ValidChunkMesh() + Chunk("BONENAMES", std::string("\xFF\xFF\xFF\x7F", 4) + "a"), true},
        // Formats the draws cannot read: a second stream, and 17 four-float elements (272 bytes).
        {"stream_switch.msh", MeshFile(6, "p3S1u2", {0}, {0, 1, 2}, 3, bigTriangle, v6Trailer), false},
        {"stream_switch_dynamic.msh", MeshFile(6, "p3S1u2", {0}, {0, 1, 2}, 3, bigTriangle, v6Trailer),
         false},
        {"wide_vertex.msh", MeshFile(5, wideCode, {0}, {0, 1, 2}, 3, wideVertices), false},
        {"wide_vertex_dynamic.msh", MeshFile(5, wideCode, {0}, {0, 1, 2}, 3, wideVertices), false},
    };
    fixtures.insert(fixtures.end(), hostile.begin(), hostile.end());
    // The index count field of the version 6 file says far more than the file holds.
    std::string& hugeIndices = fixtures[fixtures.size() - hostile.size() + 1].file;
    const int32_t lie = 0x7FFFFFF0;
    // Skips the version (4 bytes), "p3" with its zero (3), the group count (4) and one group start
    // (4) to reach the index count at byte 15. The reference stays valid because fixtures does not
    // grow after this.
    std::memcpy(&hugeIndices[4 + 3 + 4 + 4], &lie, 4);

    for (const Fixture& fixture : fixtures)
        folder.Write("meshes/" + fixture.name, fixture.file);
    const Hx::MeshResource* standIn = resources->GetMesh("Default");
    folder.Write("meshes/arm.mop", chunkMesh);
    // Loaded first so that Pf3Nf3Uf2 is already filed with a stride of 32; the entry that claims
    // 36 bytes for the same attributes then collides with it.
    Printed([&] { ASSERT_EQ(resources->GetMesh("arm.mop")->stride, 32u); });
    // Whatever a request hands out is drawn, as a render mesh would draw it.
    graphics->currentEffect = resources->GetEffect("Default");
    Vo::InstanceRecord identity;
    // Byte offsets 0, 20 and 40 are floats 0, 5 and 10, the diagonal of three rows of four floats.
    for (unsigned row = 0; row < 3; ++row)
        identity.Set<float>(row * 20, 1.0f);
    for (const Fixture& fixture : fixtures)
    {
        SCOPED_TRACE(fixture.name);
        Hx::MeshResource* mesh = nullptr;
        const std::string output = Printed([&] { mesh = resources->GetMesh(fixture.name.c_str()); });
        ASSERT_NE(mesh, nullptr);
        // The mesh carries the requested name even when its contents are those of "Default".
        EXPECT_EQ(mesh->name, fixture.name);
        graphics->DrawInstance(mesh, 0, mesh->indexCount / 3, 0, nullptr, identity);
        if (fixture.name.starts_with("stream_switch") || fixture.name.starts_with("wide_vertex"))
        {
            EXPECT_TRUE(Contains(output, "which the renderer cannot draw")) << output;
        }
        // Sharing the vertex buffer of "Default" marks a refused file, which must have left a
        // message. Whatever gets past this point has loaded for itself, so its buffers must be
        // exactly as large as its counts say, at two bytes an index.
        if (mesh->vertices == standIn->vertices)
        {
            EXPECT_FALSE(output.empty());
            continue;
        }
        EXPECT_TRUE(fixture.mayLoad) << output;
        ASSERT_NE(mesh->indices, nullptr);
        EXPECT_EQ(mesh->vertices->GetSize(), mesh->vertexCount * mesh->stride);
        EXPECT_EQ(mesh->indices->GetSize(), mesh->indexCount * 2);
    }

    // A refused file never becomes a ".msh" of another kind: nothing was converted.
    EXPECT_FALSE(std::filesystem::exists("meshes/cut5_0.mdl"));
}

} // namespace
