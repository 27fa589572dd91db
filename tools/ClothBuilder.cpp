// Builds a cloth sheet mesh: a grid of quads in the local XZ plane, its front facing -Y, with
// the anchored edge painted black (cloth keeps black vertices in place). The name should hold
// "dynamic", so that the mesh is kept in memory where cloth can move it.
// Usage: build_cloth DATA_DIR NAME COLUMNS ROWS WIDTH HEIGHT top|left
// The sheet spans x in [-WIDTH/2, WIDTH/2] (or [0, WIDTH] when anchored left) and z in
// [-HEIGHT, 0]; "top" anchors the row at z = 0, "left" the column at x = 0.
#include "graphics/GraphicsManager_.h"
#include "graphics/resources/RawMeshCorner.h"
#include "graphics/resources/ResourceManager_.h"
#include "platform/WriteFileAtomically.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t White = 0xFFFFFFFF;
constexpr uint32_t Black = 0xFF000000;

Hx::RawMeshCorner Corner(int column, int row, int columns, int rows, float width, float height, bool left)
{
    Hx::RawMeshCorner corner;
    const float u = static_cast<float>(column) / static_cast<float>(columns);
    const float v = static_cast<float>(row) / static_cast<float>(rows);
    corner.position = Hx::Vec3(left ? u * width : (u - 0.5f) * width, 0.0f, -v * height);
    corner.normal = Hx::Vec3(0.0f, -1.0f, 0.0f);
    corner.color = (left ? column == 0 : row == 0) ? Black : White;
    corner.u = u;
    corner.v = v;
    return corner;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 8)
    {
        std::fprintf(stderr, "usage: %s DATA_DIR NAME COLUMNS ROWS WIDTH HEIGHT top|left\n", argv[0]);
        return 2;
    }
    const std::string name = argv[2];
    const int columns = std::atoi(argv[3]);
    const int rows = std::atoi(argv[4]);
    const float width = std::strtof(argv[5], nullptr);
    const float height = std::strtof(argv[6], nullptr);
    const bool left = std::strcmp(argv[7], "left") == 0;
    // Cloth numbers its particles and triangles in 16 bits.
    if (columns < 1 || rows < 1 || (columns + 1) * (rows + 1) > 65536 || !(width > 0.0f) || !(height > 0.0f))
    {
        std::fprintf(stderr, "build_cloth: bad sheet size\n");
        return 2;
    }

    std::vector<Hx::RawMeshCorner> corners;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const Hx::RawMeshCorner a = Corner(column, row, columns, rows, width, height, left);
            const Hx::RawMeshCorner b = Corner(column + 1, row, columns, rows, width, height, left);
            const Hx::RawMeshCorner c = Corner(column, row + 1, columns, rows, width, height, left);
            const Hx::RawMeshCorner d = Corner(column + 1, row + 1, columns, rows, width, height, left);
            Hx::RawMeshCorner triangle[6] = {a, c, b, b, c, d};
            Vo::GraphicsManager_::ComputeTriangleTangents(triangle[0], triangle[1], triangle[2]);
            Vo::GraphicsManager_::ComputeTriangleTangents(triangle[3], triangle[4], triangle[5]);
            corners.insert(corners.end(), triangle, triangle + 6);
        }

    std::error_code fault;
    std::filesystem::current_path(argv[1], fault);
    if (!fault)
        std::filesystem::create_directories(Hx::ResourceManager_::MeshFolder, fault);
    if (fault)
    {
        std::fprintf(stderr, "build_cloth: %s: %s\n", argv[1], fault.message().c_str());
        return 1;
    }
    const std::string raw = std::string(Hx::ResourceManager_::MeshFolder) + name + ".mdl";
    const uint32_t triangles = static_cast<uint32_t>(corners.size() / 3);
    std::vector<uint8_t> bytes(12 + corners.size() * Hx::RawMeshCorner::FileSize);
    const int32_t version = 1001;
    const float maxAngle = 60.0f;
    std::memcpy(bytes.data(), &version, 4);
    std::memcpy(bytes.data() + 4, &maxAngle, 4);
    std::memcpy(bytes.data() + 8, &triangles, 4);
    for (size_t i = 0; i < corners.size(); ++i)
        corners[i].Write(bytes.data() + 12 + i * Hx::RawMeshCorner::FileSize);
    auto resources = std::make_unique<Hx::ResourceManager_>();
    if (!Platform::WriteFileAtomically(raw, bytes.data(), bytes.size()) ||
        !resources->ConvertRawMesh(raw.c_str()))
    {
        std::fprintf(stderr, "build_cloth: cannot write %s\n", raw.c_str());
        return 1;
    }
    return 0;
}
