/*
 * Feeds hand-built raw mesh files to the converter and checks the mesh file that comes out, the
 * text printed on the way and the refusal of faulty input. The RawMeshConversionTest cases work in
 * memory: Convert runs the converter, reads the produced bytes back with MeshFileReader and
 * returns the lot as a Converted, whose accessors take single vertices apart by byte offset. The
 * RawMeshFileTest cases go through the resource manager and check what is left on disk.
 * `converted` has to be tested first, because mesh and indices are filled only after a successful
 * conversion.
 */
#include "tests/graphics/ResourceFixture.h"
#include "tests/hexmoor/TempFolder.h"

#include "graphics/resources/MeshFileReader.h"
#include "graphics/resources/RawMeshConverter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace
{

// The converted mesh file, read back vertex by vertex.
struct Converted
{
    bool converted = false;
    std::string output;
    std::vector<uint8_t> file;
    Hx::MeshFileReader mesh;
    std::vector<uint16_t> indices;

    // A vertex of format p3n4ccu2t3b3 takes 64 bytes: position at 0, normal at 12, the piece
    // number as fourth float of n4 at 24, tangent at 40 and binormal at 52. `i` must be below
    // mesh.vertexCount.
    const uint8_t* Vertex(size_t i) const { return mesh.vertexData + 64 * i; }
    Hx::Vec3 Vec(size_t i, size_t offset) const
    {
        Hx::Vec3 v;
        // Fills x, y and z in one copy, so they must lie side by side in Vec3. memcpy puts no
        // demand on the alignment of the byte buffer.
        std::memcpy(&v.x, Vertex(i) + offset, 12);
        return v;
    }
    Hx::Vec3 Position(size_t i) const { return Vec(i, 0); }
    Hx::Vec3 Normal(size_t i) const { return Vec(i, 12); }
    float Piece(size_t i) const
    {
        float piece;
        std::memcpy(&piece, Vertex(i) + 24, 4);
        return piece;
    }
    Hx::Vec3 Tangent(size_t i) const { return Vec(i, 40); }
    Hx::Vec3 Binormal(size_t i) const { return Vec(i, 52); }
    // The vertex at a position whose normal is closest to `near`.
    size_t At(const Hx::Vec3& position, const Hx::Vec3& near = Hx::Vec3(0, 0, 1)) const
    {
        // SIZE_MAX is returned when no vertex lies within 1e-5 of the position; it is no index for
        // the accessors. On equal dot products the earlier vertex stays, since the comparison is
        // strict.
        size_t best = SIZE_MAX;
        for (size_t i = 0; i < mesh.vertexCount; ++i)
            if ((Position(i) - position).Length() < 1e-5f &&
                (best == SIZE_MAX || Normal(i).Dot(near) > Normal(best).Dot(near)))
                best = i;
        return best;
    }
};

Converted Convert(const std::string& raw)
{
    Converted result;
    Hx::RawMeshConverter converter;
    // gtest allows one stdout capture at a time, so Convert must not run inside another capture
    // such as Printed.
    testing::internal::CaptureStdout();
    result.converted =
        converter.Convert("test.mdl", reinterpret_cast<const uint8_t*>(raw.data()), raw.size(), result.file);
    result.output = testing::internal::GetCapturedStdout();
    if (result.converted)
    {
        // The callback gives the vertex size for a format code: 64 for the one expected, 0 for
        // others. EXPECT is needed here, since an ASSERT macro returns without a value and Convert
        // has to return one.
        EXPECT_EQ(result.mesh.ReadFile(result.file.data(), result.file.size(),
                                       [](const std::string& code)
                                       { return code == "p3n4ccu2t3b3" ? 64u : 0u; }),
                  Hx::MeshFileReader::Read)
            << result.mesh.fault;
        result.indices.resize(result.mesh.indexCount);
        std::memcpy(result.indices.data(), result.mesh.indexData, result.indices.size() * 2);
    }
    return result;
}

std::vector<Hx::RawMeshCorner> Triangle(Hx::Vec3 a, Hx::Vec3 b, Hx::Vec3 c, Hx::Vec3 normal,
                                        int32_t group = 0)
{
    // u and v follow the corner's place in the list, not its position. Two triangles that begin
    // with the same edge therefore agree in u and v along it, and their corners can merge.
    return {Corner(a, normal, 0, 0, group), Corner(b, normal, 1, 0, group), Corner(c, normal, 0, 1, group)};
}

std::vector<Hx::RawMeshCorner> operator+(std::vector<Hx::RawMeshCorner> a,
                                         const std::vector<Hx::RawMeshCorner>& b)
{
    // `a` is a copy, so `twice + twice` appends the list to a copy of itself and leaves the
    // operand unchanged.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void operator+=(std::vector<Hx::RawMeshCorner>& a, const std::vector<Hx::RawMeshCorner>& b)
{
    a.insert(a.end(), b.begin(), b.end());
}

TEST(RawMeshConversionTest, AHardEdgedCubeKeepsSixPiecesOfFourVertices)
{
    // A face brings six corners, and the two on its diagonal occur twice, so four vertices remain:
    // 6 * 4 = 24, while all 36 indices stay.
    const Converted cube = Convert(RawMeshFile(1000, 0.0f, CubeCorners()));
    ASSERT_TRUE(cube.converted) << cube.output;
    EXPECT_EQ(cube.output, "max angle: 0.010000\nverts: 36\nnorm Ids: 6\nverts: 24  indeces: 36\n");
    EXPECT_EQ(cube.mesh.version, 6);
    EXPECT_EQ(cube.mesh.formatCode, "p3n4ccu2t3b3");
    EXPECT_EQ(cube.mesh.indexRanges, (std::vector<uint32_t>{0, 36}));
    EXPECT_EQ(cube.mesh.vertexCount, 24u);
    EXPECT_FLOAT_EQ(cube.mesh.radius, std::sqrt(3.0f));
    EXPECT_FLOAT_EQ(cube.mesh.minimum.y, -1.0f);
    EXPECT_FLOAT_EQ(cube.mesh.maximum.z, 1.0f);
    // Normals stay flat, and a corner that needed no turn keeps its tangent frame.
    const size_t top = cube.At(Hx::Vec3(1, 1, 1));
    // Three vertices sit at (1, 1, 1), with normals along x, y and z; the default `near` of At
    // picks the z one.
    EXPECT_FLOAT_EQ(cube.Normal(top).z, 1.0f);
    EXPECT_FLOAT_EQ(cube.Tangent(top).x, 1.0f);
    EXPECT_FLOAT_EQ(cube.Binormal(top).y, 1.0f);
    for (size_t i = 0; i < cube.mesh.vertexCount; ++i)
        EXPECT_LT(cube.Piece(i), 6.0f);
}

// Two faces meeting at 30 degrees along the x axis: within 60 degrees their shared corners
// take one normal, weighted by the corners' angles (90 degrees in the flat face, 45 in the
// tilted one).
TEST(RawMeshConversionTest, SmoothingWeighsNormalsByCornerAngles)
{
    // 0.5235988 is 30 degrees in radians, so c is about 0.866 and s is 0.5.
    const float c = std::cos(0.5235988f);
    const float s = std::sin(0.5235988f);
    const Hx::Vec3 flatNormal(0, 0, 1);
    const Hx::Vec3 tiltedNormal(0, s, c);
    // The third point is (1, 0, 0) moved by the unit vector (0, -c, s). That makes the angle 45
    // degrees at the origin and 90 at (1, 0, 0), the reverse of the flat triangle.
    auto tilted = Triangle({0, 0, 0}, {1, 0, 0}, {1, -c, s}, tiltedNormal);
    // The binormal (0, 1, 0) that Corner sets has a dot product of s = 0.5 with the tilted normal.
    // This one is perpendicular to it: s * c - c * s = 0.
    for (Hx::RawMeshCorner& corner : tilted)
        corner.binormal = Hx::Vec3(0, c, -s);
    const auto raw = Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, flatNormal) + tilted;

    const Converted smooth = Convert(RawMeshFile(1001, 60.0f, raw));
    ASSERT_TRUE(smooth.converted) << smooth.output;
    // The sum (0, 22.5, 128.97) has a length of about 130.92, which gives (0, 0.172, 0.985).
    // Without weights the normal would lean 15 degrees and y would be 0.259, far outside the
    // tolerance.
    const Hx::Vec3 expected = (flatNormal * 90.0f + tiltedNormal * 45.0f).Normalize();
    const size_t origin = smooth.At(Hx::Vec3(0, 0, 0));
    EXPECT_NEAR(smooth.Normal(origin).y, expected.y, 1e-5f);
    EXPECT_NEAR(smooth.Normal(origin).z, expected.z, 1e-5f);
    // The flat and tilted corners at the origin became one vertex; the frame turned with
    // the normal.
    EXPECT_EQ(smooth.mesh.vertexCount, 4u);
    EXPECT_NEAR(smooth.Binormal(origin).Dot(smooth.Normal(origin)), 0.0f, 1e-5f);
    EXPECT_NEAR(smooth.Tangent(origin).x, 1.0f, 1e-5f);
    EXPECT_TRUE(Contains(smooth.output, "norm Ids: 1\n")) << smooth.output;

    // Version 1000 keeps 0.01 radians: the edge stays hard.
    const Converted hard = Convert(RawMeshFile(1000, 0.0f, raw));
    // 0.01 radians is about 0.57 degrees, well below the 30 between the faces. All six corners
    // stay separate, where smoothing left four: two on the shared edge and one tip per face.
    ASSERT_TRUE(hard.converted);
    EXPECT_EQ(hard.mesh.vertexCount, 6u);
    EXPECT_FLOAT_EQ(hard.Normal(hard.At(Hx::Vec3(0, 0, 0))).z, 1.0f);
    EXPECT_TRUE(Contains(hard.output, "norm Ids: 2\n")) << hard.output;
}

TEST(RawMeshConversionTest, PiecesColoursAndGroupsKeepVerticesApart)
{
    std::vector<Hx::RawMeshCorner> separate;
    // The triangles are one unit wide and start 3 apart, so no two share a position and each one
    // is a piece of its own.
    for (int i = 0; i < 257; ++i)
    {
        const float x = 3.0f * static_cast<float>(i);
        separate += Triangle({x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}, {0, 0, 1});
    }
    const Converted pieces = Convert(RawMeshFile(1000, 0.0f, separate));
    ASSERT_TRUE(pieces.converted);
    EXPECT_TRUE(Contains(pieces.output, "norm Ids: 257\n")) << pieces.output;
    // The number stored in a vertex wraps at 256: triangle 1 at x = 3 holds 1, triangle 256 at x =
    // 768 holds 0, although the printed count is 257.
    EXPECT_EQ(pieces.Piece(pieces.At(Hx::Vec3(3, 0, 0))), 1.0f);
    EXPECT_EQ(pieces.Piece(pieces.At(Hx::Vec3(768, 0, 0))), 0.0f);

    auto twice = Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    twice = twice + twice;
    // Corner 5 is the last corner of the second copy. Corners 3 and 4 merge with 0 and 1, but the
    // differing colour makes corner 5 a fourth vertex with index 3.
    twice[5].color = 0xFF00FF00;
    const Converted colours = Convert(RawMeshFile(1000, 0.0f, twice));
    ASSERT_TRUE(colours.converted);
    EXPECT_EQ(colours.mesh.vertexCount, 4u);
    EXPECT_EQ(colours.indices, (std::vector<uint16_t>{0, 1, 2, 0, 1, 3}));

    // Group 1 is named by no corner: its range is empty.
    const auto grouped = Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2) +
                         Triangle({5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {0, 0, 1}, 0);
    const Converted groups = Convert(RawMeshFile(1000, 0.0f, grouped));
    ASSERT_TRUE(groups.converted);
    // These are the starts of groups 0, 1 and 2, followed by the index total; group 1 runs from 3
    // to 3.
    EXPECT_EQ(groups.mesh.indexRanges, (std::vector<uint32_t>{0, 3, 3, 6}));
    // Vertices are numbered in file order, so the group 2 triangle, first in the file, owns 0 to
    // 2. The indices are sorted by group, which puts 3, 4, 5 in front.
    EXPECT_EQ(groups.indices, (std::vector<uint16_t>{3, 4, 5, 0, 1, 2}));
}

TEST(RawMeshConversionTest, FaultyRawMeshesAreRefusedWithoutOutput)
{
    const auto triangle = Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    auto mixed = triangle;
    mixed[2].group = 1;
    std::vector<Hx::RawMeshCorner> unique;
    // 21846 triangles without a common corner make 65538 vertices, two more than the 65536 that a
    // 16-bit index can tell apart.
    for (int i = 0; i < 21846; ++i)
    {
        const float x = static_cast<float>(i);
        unique += Triangle({x, 0, 0}, {x, 1, 0}, {x, 0, 1}, {1, 0, 0});
    }
    // Version 1000 has no angle, so the triangle count follows the four version bytes at offset 4.
    // The byte size of 1073741824 triangles does not fit in 32 bits, so the size check must not
    // wrap.
    std::string lying = RawMeshFile(1000, 0.0f, triangle);
    const uint32_t manyTriangles = 0x40000000;
    std::memcpy(&lying[4], &manyTriangles, 4);

    // Each message need only occur somewhere in the output. The two cut headers hold 1000 and 1001
    // in little-endian order and pass their length explicitly, because a string built from the
    // literal alone would end at the first zero byte.
    const struct
    {
        const char* name;
        std::string raw;
        const char* message;
    } cases[] = {
        {"other version", RawMeshFile(1002, 0.0f, triangle), "test.mdl is not a valid Raw mesh file!\n"},
        {"cut version", std::string("\xE8\x03", 2), "test.mdl is not a valid Raw mesh file!\n"},
        {"cut angle", std::string("\xE9\x03\0\0\0\0", 6), "ends before its maximum angle"},
        {"cut count", RawMeshFile(1000, 0.0f, triangle).substr(0, 6), "ends before its triangle count"},
        {"more triangles than bytes", lying, "1073741824 triangles need more bytes than the file holds"},
        {"cut corner", RawMeshFile(1000, 0.0f, triangle).substr(0, 100), "1 triangles need more bytes"},
        {"no triangle", RawMeshFile(1000, 0.0f, {}), "holds no triangle"},
        {"negative group",
         RawMeshFile(1000, 0.0f, Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, -1) + triangle),
         "names group -1, outside 0..255"},
        {"group past the table",
         RawMeshFile(1000, 0.0f, Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 256)),
         "names group 256, outside 0..255"},
        {"triangle across groups", RawMeshFile(1000, 0.0f, mixed), "triangle 0 lies in more than one group"},
        {"more vertices than 16 bits", RawMeshFile(1000, 0.0f, unique), "more than 16-bit indices reach"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Converted result = Convert(c.raw);
        EXPECT_FALSE(result.converted);
        // A refusal must leave no bytes behind that a caller could write out as a mesh.
        EXPECT_TRUE(result.file.empty());
        EXPECT_TRUE(Contains(result.output, c.message)) << result.output;
    }
}

using RawMeshFileTest = ResourceFixture;

TEST_F(RawMeshFileTest, AMissingMeshIsConvertedOnceAndReadAfterwards)
{
    // The relative paths below resolve inside this folder, so it has to exist before the first
    // request and live through the whole test.
    TempFolder folder;
    folder.Write("meshes/box.mdl", RawMeshFile(1000, 0.0f, CubeCorners()));
    Hx::MeshResource* box = nullptr;
    std::string output = Printed([&] { box = resources->GetMesh("box.msh"); });
    EXPECT_EQ(output, "max angle: 0.010000\nverts: 36\nnorm Ids: 6\nverts: 24  indeces: 36\n");
    EXPECT_EQ(box->vertexCount, 24u);
    EXPECT_EQ(box->format->code, "p3n4ccu2t3b3");
    ASSERT_TRUE(std::filesystem::exists("meshes/box.msh"));
    // After a conversion the handle kept open belongs to the raw source box.mdl and not to
    // box.msh. Looking it up through /proc/self/fd ties this test to Linux.
    EXPECT_EQ(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(box->openHandle)).filename(),
              "box.mdl");

    // The next start reads the converted file.
    resources = std::make_unique<Hx::ResourceManager_>();
    // Empty output shows that the converter did not run again, since a conversion prints its four
    // lines.
    output = Printed([&] { box = resources->GetMesh("box.msh"); });
    EXPECT_EQ(output, "");
    EXPECT_EQ(box->vertexCount, 24u);
    EXPECT_EQ(box->indexCount, 36u);
}

TEST_F(RawMeshFileTest, AFailedConversionWritesNothing)
{
    TempFolder folder;
    // Group 300 lies outside 0..255, so this file fails in the converter itself, while blocked.mdl
    // is valid and fails only when its result is written.
    folder.Write("meshes/hostile.mdl",
                 RawMeshFile(1000, 0.0f, Triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 300)));
    folder.Write("meshes/blocked.mdl", RawMeshFile(1000, 0.0f, CubeCorners()));
    // A folder where the output would go makes the final rename fail.
    std::filesystem::create_directories("meshes/blocked.msh/inside");

    std::string output = Printed([&] { EXPECT_FALSE(resources->ConvertRawMesh("meshes/blocked.mdl")); });
    EXPECT_TRUE(Contains(output, "output file open failed\n")) << output;
    const Hx::MeshResource* hostile = nullptr;
    output = Printed([&] { hostile = resources->GetMesh("hostile.msh"); });
    EXPECT_TRUE(Contains(output, "meshes/hostile.mdl is a damaged Raw mesh file")) << output;
    EXPECT_TRUE(Contains(output, "failed to open: meshes/hostile.msh\n")) << output;
    // A mesh that cannot be converted falls back to the vertices of the Default mesh, so GetMesh
    // still returns something to draw.
    EXPECT_EQ(hostile->vertices, resources->GetMesh("Default")->vertices);

    // directory_iterator gives no fixed order, hence the sort. The exact list also rules out a
    // hostile.msh and a left-over temporary file.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("meshes"))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"blocked.mdl", "blocked.msh", "hostile.mdl"}));
}

} // namespace
