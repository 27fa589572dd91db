/*
 * Exercises the conversion of OBJ text into the binary raw mesh format, from the printed messages
 * down to the bytes of the result. Most tests work in a temporary folder: they write or locate a
 * source, call the converter while capturing what it prints, then read the output back and decode
 * single corners. The first test goes one step further and loads the converted file as a mesh
 * resource. The last one calls the tangent calculation directly, without files.
 */
#include "tests/graphics/ResourceFixture.h"
#include "tests/hexmoor/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

using ObjImportTest = ResourceFixture;

// A file that cannot be opened yields an empty string, so callers check the size before decoding.
// Binary mode keeps the byte count exact on platforms that translate line ends.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Folders are listed as well as files, and each path starts with the argument as given, such as
// "./in.obj".
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files.push_back(entry.path().string());
    // Directory iteration has no specified order, so sorting makes the list comparable.
    std::sort(files.begin(), files.end());
    return files;
}

// Does no bounds check: the caller must first assert that the buffer holds corner i. Corners
// follow a 12-byte header, so with 64-byte corners, corner 2 starts at 12 + 2 * 64 = 140.
Hx::RawMeshCorner CornerOf(const std::string& raw, size_t i)
{
    Hx::RawMeshCorner corner;
    corner.Read(reinterpret_cast<const uint8_t*>(raw.data()) + 12 + i * Hx::RawMeshCorner::FileSize);
    return corner;
}

// Corner n takes position n and texture coordinate n, while all three share the one normal. The
// comment, group and material lines must not disturb the import.
const char* const oneTriangle = "# a comment\n"
                                "v 0 0 0\nv 2 0 0\nv 0 3 0\n"
                                "vt 0 0\nvt 1 0\nvt 0.25 0.75\n"
                                "vn 0 0 1\n"
                                "g group\nusemtl stone\n"
                                "f 1/1/1 2/2/1 3/3/1\n";

TEST_F(ObjImportTest, ACubeBecomesARawMeshAndThenAMesh)
{
    TempFolder folder;
    std::filesystem::create_directory("meshes");
    const std::string source = std::string(TARVIC_SOURCE_DIR) + "/content-src/meshes/cube.obj";
    std::string output =
        Printed([&] { EXPECT_TRUE(graphics->ConvertObjToMdl(source.c_str(), "crate.obj")); });
    EXPECT_EQ(output, "saved: meshes/crate.mdl\n");
    const std::string raw = ReadFile("meshes/crate.mdl");
    // 12 triangles of 3 unshared corners make 36 records. This must hold before the copies below
    // read the header.
    ASSERT_EQ(raw.size(), 12u + 36u * 64u);
    int32_t version;
    float angle;
    uint32_t triangles;
    std::memcpy(&version, raw.data(), 4);
    std::memcpy(&angle, raw.data() + 4, 4);
    std::memcpy(&triangles, raw.data() + 8, 4);
    EXPECT_EQ(version, 1001);
    EXPECT_EQ(angle, 5.0f);
    EXPECT_EQ(triangles, 12u);
    for (size_t i = 0; i < 36; ++i)
    {
        const Hx::RawMeshCorner corner = CornerOf(raw, i);
        EXPECT_EQ(corner.color, 0xFFFFFFFFu);
        EXPECT_EQ(corner.group, 0);
        EXPECT_NEAR(corner.tangent.Dot(corner.normal), 0.0f, 1e-5f);
    }

    const Hx::MeshResource* crate = nullptr;
    // Only crate.mdl was converted, so asking for crate.msh has to build the mesh from it. Merging
    // equal corners leaves 4 for each of the 6 faces, hence 24 vertices, while the 36 indices
    // remain.
    output = Printed([&] { crate = resources->GetMesh("crate.msh"); });
    EXPECT_TRUE(Contains(output, "verts: 24  indeces: 36\n")) << output;
    EXPECT_EQ(crate->vertexCount, 24u);
    // A cube with corners at plus and minus 1 has its farthest point at the square root of 1 + 1 +
    // 1.
    EXPECT_FLOAT_EQ(crate->radius, std::sqrt(3.0f));
}

TEST_F(ObjImportTest, CornersTakeTheirEntriesWithVFlipped)
{
    TempFolder folder;
    std::filesystem::create_directory("meshes");
    folder.Write("in.obj", oneTriangle);
    Printed([&] { EXPECT_TRUE(graphics->ConvertObjToMdl("in.obj", "tri")); });
    const std::string raw = ReadFile("meshes/tri.mdl");
    ASSERT_EQ(raw.size(), 12u + 3u * 64u);
    const Hx::RawMeshCorner third = CornerOf(raw, 2);
    EXPECT_EQ(third.position.y, 3.0f);
    EXPECT_EQ(third.u, 0.25f);
    // The flip is a change of sign, not 1 - v: 0.75 becomes -0.75 rather than 0.25.
    EXPECT_EQ(third.v, -0.75f);
    EXPECT_EQ(third.normal.z, 1.0f);
    // Between the first two corners only u grows, along +x, so the tangent is the unit x axis
    // although that edge is 2 long.
    EXPECT_FLOAT_EQ(CornerOf(raw, 0).tangent.x, 1.0f);

    // Negative indices count back from the last entry read.
    folder.Write("relative.obj", "v 0 0 0\nv 2 0 0\nv 0 3 0\nvt 0 0\nvn 0 0 1\nf -3/-1/-1 -2/1/1 -1/-1/1\n");
    Printed([&] { EXPECT_TRUE(graphics->ConvertObjToMdl("relative.obj", "relative")); });
    const std::string relative = ReadFile("meshes/relative.mdl");
    ASSERT_EQ(relative.size(), 12u + 3u * 64u);
    // With three positions read, -2 means the second one, whose x is 2.
    EXPECT_EQ(CornerOf(relative, 1).position.x, 2.0f);
    EXPECT_EQ(CornerOf(relative, 2).position.y, 3.0f);
}

TEST_F(ObjImportTest, TheOutputLandsInTheMeshesFolderByBaseNameOnly)
{
    TempFolder folder;
    std::filesystem::create_directory("meshes");
    folder.Write("in.obj", oneTriangle);
    const struct
    {
        const char* name;
        const char* saved;
    } cases[] = {{"ship.obj", "meshes/ship.mdl"},
                 {"ship", "meshes/ship.mdl"},
                 {"../../escape/ship.obj", "meshes/ship.mdl"},
                 {"C:\\Users\\player\\Desktop\\car.obj", "meshes/car.mdl"},
                 {"/tmp/elsewhere/wheel.OBJ", "meshes/wheel.mdl"}};
    // Both slash styles and either case of the extension must reduce to the bare name. The first
    // three cases overwrite the same file, which is why ship.mdl is listed once.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Printed([&] { EXPECT_TRUE(graphics->ConvertObjToMdl("in.obj", c.name)); }),
                  std::string("saved: ") + c.saved + "\n");
    }
    EXPECT_EQ(FilesIn("."), (std::vector<std::string>{"./in.obj", "./meshes", "./meshes/car.mdl",
                                                      "./meshes/ship.mdl", "./meshes/wheel.mdl"}));
}

TEST_F(ObjImportTest, FaultyObjFilesWriteNothing)
{
    TempFolder folder;
    std::filesystem::create_directory("meshes");
    const std::string header = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";
    const struct
    {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"index zero", header + "f 0/1/1 2/1/1 3/1/1\n", "line 6 refers to a missing position"},
        {"position past the list", header + "f 1/1/1 2/1/1 4/1/1\n", "refers to a missing position"},
        {"texture coordinate past the list", header + "f 1/1/1 2/2/1 3/1/1\n", "missing texture coordinate"},
        {"normal past the list", header + "f 1/1/1 2/1/1 3/1/2\n", "missing normal"},
        {"negative past the start", header + "f -4/1/1 2/1/1 3/1/1\n", "missing position"},
        {"index beyond any integer", header + "f 99999999999999999999999/1/1 2/1/1 3/1/1\n",
         "missing position"},
        {"entry after its face", "f 1/1/1 2/1/1 3/1/1\n" + header, "line 1 refers to a missing position"},
        {"only quads", header + "v 1 1 0\nf 1/1/1 2/1/1 4/1/1 3/1/1\n", "holds no triangle"},
        {"no texture coordinates", header + "f 1//1 2//1 3//1\n", "holds no triangle"},
        {"positions only", header + "f 1 2 3\n", "holds no triangle"},
        {"empty", "", "holds no triangle"},
        {"binary", std::string("\0\xFF\x80v\0f 1/1/1", 11), "holds no triangle"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        folder.Write("bad.obj", c.text);
        const std::string output =
            Printed([&] { EXPECT_FALSE(graphics->ConvertObjToMdl("bad.obj", "bad")); });
        EXPECT_TRUE(Contains(output, c.message)) << output;
        EXPECT_FALSE(std::filesystem::exists("meshes/bad.mdl"));
    }
    EXPECT_EQ(Printed([&] { EXPECT_FALSE(graphics->ConvertObjToMdl("gone.obj", "gone")); }),
              "failed to open: gone.obj\n");
    // Without a meshes folder the write fails and leaves nothing behind.
    std::filesystem::remove("meshes");
    // Removing a folder that is not empty throws, so getting here also shows that no faulty case
    // left a file in it.
    folder.Write("in.obj", oneTriangle);
    EXPECT_EQ(Printed([&] { EXPECT_FALSE(graphics->ConvertObjToMdl("in.obj", "in")); }),
              "failed to open: meshes/in.mdl\n");
    EXPECT_EQ(FilesIn("."), (std::vector<std::string>{"./bad.obj", "./in.obj"}));
}

TEST(TriangleTangentsTest, FollowTheTextureAxes)
{
    Hx::RawMeshCorner a = Corner({0, 0, 0}, {0, 0, 1}, 0, 0);
    Hx::RawMeshCorner b = Corner({2, 0, 0}, {0, 0, 1}, 1, 0);
    // From a to c, v falls by 1 while y rises by 4, so the direction of growing v, the binormal,
    // is -y at unit length.
    Hx::RawMeshCorner c = Corner({0, 4, 0}, {0, 0, 1}, 0, -1);
    Vo::GraphicsManager_::ComputeTriangleTangents(a, b, c);
    for (const Hx::RawMeshCorner* corner : {&a, &b, &c})
    {
        EXPECT_FLOAT_EQ(corner->tangent.x, 1.0f);
        EXPECT_FLOAT_EQ(corner->binormal.y, -1.0f);
    }
    // No texture extent: the divisor falls back to 1e-4 and the frame stays finite.
    Hx::RawMeshCorner d = Corner({0, 0, 0}, {0, 0, 1});
    Hx::RawMeshCorner e = Corner({1, 0, 0}, {0, 0, 1});
    Hx::RawMeshCorner f = Corner({0, 1, 0}, {0, 0, 1});
    Vo::GraphicsManager_::ComputeTriangleTangents(d, e, f);
    EXPECT_TRUE(std::isfinite(d.tangent.x) && std::isfinite(d.binormal.y));
}

} // namespace
