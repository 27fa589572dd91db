/*
 * Starts the graphics and resource managers for each test and supplies builders for the binary
 * mesh files that the tests feed to them. The Put functions append raw values to a string, Chunk
 * wraps such a string with a name and a size, and the functions above them assemble whole files or
 * single chunks. Corner and CubeCorners supply the geometry that RawMeshFile writes. The builders
 * do not check their arguments against each other, so tests can also use them to make
 * contradictory files.
 */
#pragma once
#include "graphics/GraphicsManager_.h"
#include "graphics/resources/RawMeshCorner.h"
#include "graphics/resources/ResourceManager_.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The graphics system and the resource manager started on the data tree as at start-up,
// with what start-up printed.
class ResourceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resource manager has to exist before VInitialize runs. Only that call is captured,
        // so `startup` holds its output and nothing printed by the constructors.
        resources = std::make_unique<Hx::ResourceManager_>();
        graphics = std::make_unique<Vo::GraphicsManager_>();
        testing::internal::CaptureStdout();
        graphics->VInitialize();
        startup = testing::internal::GetCapturedStdout();
        // A fatal failure in SetUp makes gtest skip the test body, so tests can rely on a device.
        // TearDown still runs.
        ASSERT_NE(graphics->GetDevice(), nullptr) << startup;
    }

    void TearDown() override
    {
        // Left to the destructor, the members would go in reverse order of declaration, graphics
        // first. The explicit resets end the resources while the graphics manager still exists.
        resources.reset();
        graphics.reset();
    }

    // What `action` prints to standard output.
    template <typename Action> static std::string Printed(Action action)
    {
        // Captures cannot be nested, so `action` must not start one itself, for instance through
        // another Printed.
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }

    std::unique_ptr<Hx::ResourceManager_> resources;
    std::unique_ptr<Vo::GraphicsManager_> graphics;
    std::string startup;
};

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Little-endian pieces of the binary mesh formats, for building test files.
template <typename T> void Put(std::string& out, T value)
{
    // The width in the file is the size of T, which is why callers cast sizes to a 32-bit type
    // first. The bytes keep the order of the machine, so the result is little-endian only on a
    // little-endian one.
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

inline void PutText(std::string& out, const std::string& text)
{
    out += text;
    // Readers find the end of the text by this zero byte, so `text` must not contain one.
    out += '\0';
}

inline void PutFloats(std::string& out, const std::vector<float>& values)
{
    for (float v : values)
        Put(out, v);
}

// A mesh file of version 5 or 6; `trailer` is the radius and bounds of version 6.
inline std::string MeshFile(int32_t version, const std::string& code, const std::vector<int32_t>& groupStarts,
                            const std::vector<uint16_t>& indices, int32_t vertexCount,
                            const std::vector<float>& vertexFloats, const std::vector<float>& trailer = {})
{
    // Both counts come before both arrays: version, code, group table, index count, vertex count,
    // indices, vertices, trailer. vertexCount is written as given and not derived from
    // vertexFloats.
    std::string out;
    Put(out, version);
    PutText(out, code);
    Put(out, static_cast<int32_t>(groupStarts.size()));
    for (int32_t start : groupStarts)
        Put(out, start);
    Put(out, static_cast<int32_t>(indices.size()));
    Put(out, vertexCount);
    for (uint16_t index : indices)
        Put(out, index);
    PutFloats(out, vertexFloats);
    PutFloats(out, trailer);
    return out;
}

inline std::string Chunk(const std::string& name, const std::string& payload)
{
    std::string out;
    PutText(out, name);
    // The size covers the payload alone. Three indices in an IDATA chunk make 4 + 4 + 6 = 14
    // bytes, and the chunk takes 6 + 4 + 14 = 24 with its name and size field.
    Put(out, static_cast<uint32_t>(payload.size()));
    return out + payload;
}

inline std::string AttrChunk(const std::string& name, uint8_t usage, const std::string& typeName,
                             uint8_t type, uint32_t usageIndex = 0)
{
    // The file order differs from the parameter order: usageIndex stands between the name and
    // usage.
    std::string payload;
    PutText(payload, name);
    Put(payload, usageIndex);
    Put(payload, usage);
    PutText(payload, typeName);
    Put(payload, type);
    return Chunk("ATTR", payload);
}

inline std::string VDataChunk(uint32_t stride, uint32_t count, const std::vector<float>& floats)
{
    std::string payload;
    Put(payload, stride);
    Put(payload, count);
    PutFloats(payload, floats);
    return Chunk("VDATA", payload);
}

inline std::string IDataChunk(uint32_t indexSize, const std::vector<uint16_t>& indices)
{
    std::string payload;
    // indexSize is only a statement in the file; the indices go out as two bytes each whatever it
    // says.
    Put(payload, indexSize);
    Put(payload, static_cast<uint32_t>(indices.size()));
    for (uint16_t index : indices)
        Put(payload, index);
    return Chunk("IDATA", payload);
}

inline std::string BoneNamesChunk(const std::vector<std::string>& names)
{
    std::string payload;
    Put(payload, static_cast<uint32_t>(names.size()));
    for (const std::string& name : names)
        PutText(payload, name);
    return Chunk("BONENAMES", payload);
}

// A raw mesh file; version 1001 carries the angle in degrees.
inline std::string RawMeshFile(int32_t version, float degrees, const std::vector<Hx::RawMeshCorner>& corners)
{
    std::string out;
    Put(out, version);
    if (version == 1001)
        Put(out, degrees);
    // Whole triangles are counted, so one or two spare corners would be written after the counted
    // ones. An empty list gives a count of 0.
    Put(out, static_cast<uint32_t>(corners.size() / 3));
    for (const Hx::RawMeshCorner& corner : corners)
    {
        char bytes[Hx::RawMeshCorner::FileSize];
        corner.Write(reinterpret_cast<uint8_t*>(bytes));
        out.append(bytes, sizeof(bytes));
    }
    return out;
}

inline Hx::RawMeshCorner Corner(Hx::Vec3 position, Hx::Vec3 normal, float u = 0.0f, float v = 0.0f,
                                int32_t group = 0)
{
    Hx::RawMeshCorner corner;
    corner.position = position;
    corner.normal = normal;
    corner.u = u;
    corner.v = v;
    // This frame is perpendicular to a normal along z. Tests that need a proper frame for another
    // normal set their own vectors.
    corner.tangent = Hx::Vec3(1, 0, 0);
    corner.binormal = Hx::Vec3(0, 1, 0);
    corner.group = group;
    return corner;
}

// The twelve triangles of the cube -1..1 with a flat normal and the whole texture per face.
inline std::vector<Hx::RawMeshCorner> CubeCorners()
{
    std::vector<Hx::RawMeshCorner> corners;
    const Hx::Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Hx::Vec3& n : normals)
    {
        // Two axes across the face.
        const Hx::Vec3 a = std::fabs(n.x) > 0 ? Hx::Vec3(0, 1, 0) : Hx::Vec3(1, 0, 0);
        // With b = n x a the cross product a x b is n again, so the corners run counter-clockwise
        // seen from outside. For n = (0, 0, 1) they are (-1, -1, 1), (1, -1, 1), (1, 1, 1) and
        // (-1, 1, 1).
        const Hx::Vec3 b = n.Cross(a);
        const Hx::Vec3 c[4] = {n - a - b, n + a - b, n + a + b, n - a + b};
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        // Both triangles use corners 0 and 2 with the same u and v, so these can merge into one
        // vertex each.
        for (int k : {0, 1, 2, 0, 2, 3})
            corners.push_back(Corner(c[k], n, uv[k][0], uv[k][1]));
    }
    return corners;
}
