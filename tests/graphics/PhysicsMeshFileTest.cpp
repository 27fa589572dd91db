#include "graphics/resources/ResourceManager_.h"
#include "physics/PhysicsMesh.h"
#include "tests/hexmoor/FileSizeLimit.h"
#include "tests/hexmoor/MadeTemporaryFolder.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using Hx::PhysicsMesh;

template <typename T> void Put(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

int32_t VersionOf(const std::string& bytes)
{
    int32_t version = 0;
    if (bytes.size() >= 4)
        std::memcpy(&version, bytes.data(), 4);
    return version;
}

// A square of two triangles in the z = 0 plane.
std::vector<PhysicsMesh::Triangle> Square()
{
    PhysicsMesh::Triangle a;
    a.vertex[0] = Hx::Vec3(0, 0, 0);
    a.vertex[1] = Hx::Vec3(1, 0, 0);
    a.vertex[2] = Hx::Vec3(1, 1, 0);
    a.normal = Hx::Vec3(0, 0, 1);
    PhysicsMesh::Triangle b = a;
    b.vertex[1] = Hx::Vec3(1, 1, 0);
    b.vertex[2] = Hx::Vec3(0, 1, 0);
    return {a, b};
}

std::string File2002(const std::vector<PhysicsMesh::Triangle>& triangles)
{
    std::string bytes;
    Put(bytes, int32_t(2002));
    Put(bytes, int32_t(triangles.size()));
    for (const auto& t : triangles)
        Put(bytes, t);
    return bytes;
}

// A data tree of its own as the working directory, with the physics mesh folder.
class PhysicsMeshFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        root = MadeTemporaryFolder();
        fs::create_directories(root / "CollisionMesh");
        fs::current_path(root);
        resources = std::make_unique<Hx::ResourceManager_>();
    }
    void TearDown() override
    {
        resources.reset();
        fs::current_path(previous);
        fs::remove_all(root);
    }
    void WriteMesh(const std::string& name, const std::string& bytes)
    {
        std::ofstream(root / "CollisionMesh" / name, std::ios::binary) << bytes;
    }
    template <typename Action> static std::string Printed(Action action)
    {
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }

    fs::path previous;
    fs::path root;
    std::unique_ptr<Hx::ResourceManager_> resources;
};

TEST_F(PhysicsMeshFileTest, OlderVersionIsUpgradedOnceThenLoadsAsIs)
{
    WriteMesh("old.pmsh", File2002(Square()));
    PhysicsMesh* mesh = resources->GetPhysicsMesh("old.pmsh");
    ASSERT_EQ(mesh->triangles.size(), 2u);
    EXPECT_TRUE(mesh->IsTreeValid());
    EXPECT_FALSE(mesh->nodes.empty());
    EXPECT_EQ(mesh->vertices.size(), 4u);
    const std::string upgraded = ReadBytes(root / "CollisionMesh" / "old.pmsh");
    EXPECT_EQ(VersionOf(upgraded), 2004);

    // A second start reads the upgraded file as it is and writes nothing.
    const auto written = fs::last_write_time(root / "CollisionMesh" / "old.pmsh");
    Hx::ResourceManager_ again;
    PhysicsMesh* reloaded = again.GetPhysicsMesh("old.pmsh");
    EXPECT_EQ(reloaded->triangles.size(), 2u);
    EXPECT_EQ(reloaded->nodes.size(), mesh->nodes.size());
    EXPECT_EQ(reloaded->vertices.size(), 4u);
    EXPECT_EQ(fs::last_write_time(root / "CollisionMesh" / "old.pmsh"), written);
    EXPECT_EQ(ReadBytes(root / "CollisionMesh" / "old.pmsh"), upgraded);
    EXPECT_EQ(resources->GetPhysicsMesh("old.pmsh"), mesh); // one record per name
}

TEST_F(PhysicsMeshFileTest, AVersion2003FileKeepsItsTreeAndGainsTheToolsVertices)
{
    // The tool writes the newest version (run from content/ before the test moved on); cut
    // after its leaves and marked 2003, it is the version before.
    const std::string built = ReadBytes(previous / "CollisionMesh" / "halfpipe.pmsh");
    ASSERT_EQ(VersionOf(built), 2004);
    int32_t triangleCount = 0;
    uint32_t nodeCount = 0;
    uint32_t leafCount = 0;
    uint32_t vertexCount = 0;
    std::memcpy(&triangleCount, built.data() + 4, 4);
    const size_t treeStart = 8 + 52 * static_cast<size_t>(triangleCount) + 24;
    std::memcpy(&nodeCount, built.data() + treeStart, 4);
    std::memcpy(&leafCount, built.data() + treeStart + 4, 4);
    const size_t leavesStart = treeStart + 8 + 32 * static_cast<size_t>(nodeCount);
    const size_t treeEnd = leavesStart + 8 * static_cast<size_t>(leafCount);
    ASSERT_LT(treeEnd + 4, built.size());
    std::memcpy(&vertexCount, built.data() + treeEnd, 4);
    ASSERT_GT(vertexCount, 0u);
    std::string older = built.substr(0, treeEnd);
    const int32_t version2003 = 2003;
    std::memcpy(older.data(), &version2003, 4);
    WriteMesh("halfpipe.pmsh", older);

    PhysicsMesh* mesh = resources->GetPhysicsMesh("halfpipe.pmsh");
    // The triangles in the file's order and the file's tree, as they were.
    ASSERT_EQ(mesh->triangles.size(), static_cast<size_t>(triangleCount));
    EXPECT_EQ(std::memcmp(mesh->triangles.data(), built.data() + 8, 52 * mesh->triangles.size()), 0);
    ASSERT_EQ(mesh->nodes.size(), nodeCount);
    EXPECT_EQ(std::memcmp(mesh->nodes.data(), built.data() + treeStart + 8, 32 * nodeCount), 0);
    ASSERT_EQ(mesh->leaves.size(), leafCount);
    EXPECT_EQ(std::memcmp(mesh->leaves.data(), built.data() + leavesStart, 8 * leafCount), 0);
    // Welded here, as the tool welded them, and written back as the file the tool wrote.
    EXPECT_EQ(mesh->vertices.size(), vertexCount);
    EXPECT_EQ(ReadBytes(root / "CollisionMesh" / "halfpipe.pmsh"), built);
    // The tree answers queries: a box at the pipe's bottom finds triangles there.
    const auto& found = mesh->QueryBox(Hx::Vec3(-0.5f, -0.5f, -0.1f), Hx::Vec3(0.5f, 0.5f, 0.1f));
    EXPECT_FALSE(found.empty());
}

TEST_F(PhysicsMeshFileTest, ReadOnlyTreeKeepsTheUpgradeInMemory)
{
    WriteMesh("a.pmsh", File2002(Square()));
    WriteMesh("b.pmsh", File2002(Square()));
    // A file-size limit of nothing stands in for a read-only tree or a full disk, whatever
    // rights the test runs with.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    size_t first = 0;
    size_t second = 0;
    {
        const FileSizeLimit limit(0);
        // Standard output goes through a pipe meanwhile: the size limit also stops capture files.
        std::fflush(stdout);
        const int savedStdout = dup(STDOUT_FILENO);
        dup2(pipeEnds[1], STDOUT_FILENO);
        first = resources->GetPhysicsMesh("a.pmsh")->triangles.size();
        second = resources->GetPhysicsMesh("b.pmsh")->triangles.size();
        std::fflush(stdout);
        dup2(savedStdout, STDOUT_FILENO);
        close(savedStdout);
        close(pipeEnds[1]);
    }
    std::string printed;
    char buffer[512];
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        printed.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(second, 2u);
    EXPECT_EQ(VersionOf(ReadBytes(root / "CollisionMesh" / "a.pmsh")), 2002);
    // Said once, not per mesh.
    EXPECT_EQ(printed.find("stay in memory only"), printed.rfind("stay in memory only"));
    EXPECT_NE(printed.find("stay in memory only"), std::string::npos);
}

TEST_F(PhysicsMeshFileTest, HostileFilesGiveTheEmptyMesh)
{
    const std::string good2002 = File2002(Square());
    // A valid newest-version file to corrupt: the loader's own upgrade of the square.
    WriteMesh("source.pmsh", good2002);
    resources->GetPhysicsMesh("source.pmsh");
    const std::string good2004 = ReadBytes(root / "CollisionMesh" / "source.pmsh");
    ASSERT_EQ(VersionOf(good2004), 2004);
    const size_t treeStart = 8 + 52 * 2 + 24; // node count, then leaf count, then nodes

    auto withInt = [](std::string bytes, size_t at, int32_t value)
    {
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"version 2001", withInt(good2002, 0, 2001)},
        {"version 2005", withInt(good2002, 0, 2005)},
        {"no triangles", withInt(good2002, 4, 0)},
        {"negative count", withInt(good2002, 4, -3)},
        {"count beyond the file", withInt(good2002, 4, 1000000)},
        {"truncated triangle", good2002.substr(0, good2002.size() - 7)},
        {"node count beyond the file", withInt(good2004, treeStart, 0x7fffffff)},
        {"leaf count beyond the file", withInt(good2004, treeStart + 4, 100000)},
        {"child outside the nodes", withInt(good2004, treeStart + 8 + 24, 99)},
        {"vertex count beyond the file", good2004.substr(0, good2004.size() - 12)},
        {"trailing bytes", good2004 + "junk"},
    };
    int index = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = "bad" + std::to_string(index++) + ".pmsh";
        WriteMesh(name, c.bytes);
        PhysicsMesh* mesh = nullptr;
        const std::string printed = Printed([&] { mesh = resources->GetPhysicsMesh(name.c_str()); });
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(mesh->triangles.empty());
        EXPECT_TRUE(mesh->nodes.empty());
        EXPECT_EQ(mesh->name, name);
        if (!c.bytes.empty())
        {
            EXPECT_NE(printed.find(name + " is not a good physics mesh file!"), std::string::npos) << printed;
        }
    }
    // A missing file gets the same empty stand-in.
    EXPECT_TRUE(resources->GetPhysicsMesh("missing.pmsh")->triangles.empty());
}

TEST(PhysicsMeshContent, BuiltMeshesLoadAsNewestWithFlags)
{
    // Run from content/: the files the build tool wrote.
    Hx::ResourceManager_ resources;
    const struct
    {
        const char* name;
        size_t triangles;
    } cases[] = {{"floor.pmsh", 32}, {"halfpipe.pmsh", 96}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VersionOf(ReadBytes(std::string("CollisionMesh/") + c.name)), 2004);
        PhysicsMesh* mesh = resources.GetPhysicsMesh(c.name);
        ASSERT_EQ(mesh->triangles.size(), c.triangles);
        EXPECT_TRUE(mesh->IsTreeValid());
    }
    // The flat floor: coplanar seams cleared, only the outer border flagged (16 border edges).
    int flagged = 0;
    for (const auto& triangle : resources.GetPhysicsMesh("floor.pmsh")->triangles)
        for (int bit = 0; bit < 3; ++bit)
            flagged += (triangle.edgeFlags >> bit) & 1;
    EXPECT_EQ(flagged, 16);
    EXPECT_EQ(resources.GetPhysicsMesh("floor.pmsh")->vertices.size(), 25u);
}

} // namespace
