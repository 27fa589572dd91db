// Builds the game's physics mesh files (newest version) from the OBJ sources of the render
// meshes: each source becomes CollisionMesh/NAME.pmsh in the data tree.
// Usage: build_physics_meshes DATA_DIR SOURCE.obj...
//
// Edge flags (which triangle edges may make edge contacts) follow one rule: an edge is set
// when no other triangle shares it (a boundary) or when the triangle that shares it bends away
// by more than 30 degrees; edges between coplanar or gently bent triangles are cleared, so a
// shape sliding across such a seam meets only the faces.
#include "graphics/ObjMeshReader.h"
#include "graphics/resources/ResourceManager_.h"
#include "physics/PhysicsMesh.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using Hx::PhysicsMesh;
using Hx::Vec3;

const float SharpEdgeCosine = std::cos(30.0f * 3.14159265f / 180.0f);

// Positions closer than this are one corner when edges are matched.
struct CornerKey
{
    long x, y, z;
    bool operator<(const CornerKey& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
};

CornerKey KeyOf(const Vec3& p)
{
    return {std::lround(p.x * 1000.0f), std::lround(p.y * 1000.0f), std::lround(p.z * 1000.0f)};
}

using EdgeKey = std::pair<CornerKey, CornerKey>;

EdgeKey EdgeOf(const Vec3& a, const Vec3& b)
{
    CornerKey ka = KeyOf(a);
    CornerKey kb = KeyOf(b);
    return kb < ka ? EdgeKey{kb, ka} : EdgeKey{ka, kb};
}

// The corners of each edge flag bit: bit 0 is 1-2, bit 1 is 2-0, bit 2 is 0-1.
const int EdgeCorners[3][2] = {{1, 2}, {2, 0}, {0, 1}};

void SetEdgeFlags(std::vector<PhysicsMesh::Triangle>& triangles)
{
    std::map<EdgeKey, std::vector<size_t>> users;
    for (size_t t = 0; t < triangles.size(); ++t)
        for (const auto& corners : EdgeCorners)
            users[EdgeOf(triangles[t].vertex[corners[0]], triangles[t].vertex[corners[1]])].push_back(t);
    for (size_t t = 0; t < triangles.size(); ++t)
    {
        PhysicsMesh::Triangle& triangle = triangles[t];
        triangle.edgeFlags = 0;
        for (int bit = 0; bit < 3; ++bit)
        {
            const auto& shared =
                users[EdgeOf(triangle.vertex[EdgeCorners[bit][0]], triangle.vertex[EdgeCorners[bit][1]])];
            bool sharp = shared.size() < 2;
            for (size_t other : shared)
                if (other != t && triangle.normal.Dot(triangles[other].normal) < SharpEdgeCosine)
                    sharp = true;
            if (sharp)
                triangle.edgeFlags |= 1u << bit;
        }
    }
}

bool ReadTriangles(const char* source, std::vector<PhysicsMesh::Triangle>& triangles, std::string& fault)
{
    std::ifstream file(source, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string bytes = text.str();
    std::vector<Hx::RawMeshCorner> corners;
    Vo::ObjMeshReader reader;
    if (!file || !reader.Read(bytes.data(), bytes.size(), corners, fault))
        return false;
    for (size_t i = 0; i + 2 < corners.size(); i += 3)
    {
        PhysicsMesh::Triangle triangle;
        for (int c = 0; c < 3; ++c)
            triangle.vertex[c] = corners[i + c].position;
        const Vec3 normal =
            (triangle.vertex[1] - triangle.vertex[0]).Cross(triangle.vertex[2] - triangle.vertex[0]);
        // Degenerate triangles cannot be touched from any side.
        if (normal.Length() < 1e-6f)
            continue;
        triangle.normal = normal / normal.Length();
        triangles.push_back(triangle);
    }
    if (triangles.empty())
        fault = "no triangle";
    return !triangles.empty();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s DATA_DIR SOURCE.obj...\n", argv[0]);
        return 2;
    }
    std::vector<std::string> sources;
    for (int i = 2; i < argc; ++i)
        sources.push_back(std::filesystem::absolute(argv[i]).string());
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (!error)
        std::filesystem::create_directories(Hx::ResourceManager_::PhysicsMeshFolder, error);
    if (error)
    {
        std::fprintf(stderr, "build_physics_meshes: %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    auto resources = std::make_unique<Hx::ResourceManager_>();
    for (const std::string& source : sources)
    {
        PhysicsMesh mesh;
        mesh.name = std::filesystem::path(source).stem().string() + ".pmsh";
        std::string fault;
        if (!ReadTriangles(source.c_str(), mesh.triangles, fault))
        {
            std::fprintf(stderr, "build_physics_meshes: %s: %s\n", source.c_str(), fault.c_str());
            return 1;
        }
        SetEdgeFlags(mesh.triangles);
        mesh.BuildTriangleTree();
        mesh.WeldVertices();
        if (!resources->SavePhysicsMeshFile(mesh))
        {
            std::fprintf(stderr, "build_physics_meshes: cannot write %s\n", mesh.name.c_str());
            return 1;
        }
    }
    return 0;
}
