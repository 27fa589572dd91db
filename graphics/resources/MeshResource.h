#pragma once
#include "graphics/VertexFormat.h"
#include "hexmoor/math/Vec3.h"
#include "platform/gfx/Buffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Hx
{

// A loaded mesh: a triangle list with 16-bit indices, in device buffers or, for a dynamic
// mesh, in system memory.
struct MeshResource
{
    // Empty for the debug line meshes.
    std::string name;
    std::string path;
    Gfx::Buffer* vertices = nullptr;
    Gfx::Buffer* indices = nullptr;
    // A dynamic mesh's vertices and indices, which the renderer draws from memory; the
    // vertices are writable, so that cloth can move them.
    uint8_t* vertexMemory = nullptr;
    const uint16_t* indexMemory = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    // The strides value of the format: byte k is the vertex size of stream k.
    uint32_t stride = 0;
    Vo::VertexFormat* format = nullptr;
    // The first index of each group, then the index count.
    std::vector<uint32_t> indexRanges;
    // Largest distance of a vertex from the mesh origin.
    float radius = 0.0f;
    Vec3 minimum;
    Vec3 maximum;
    // Named with "dynamic": kept in system memory.
    bool dynamic = false;
    int64_t lastWrite = 0;
    int openHandle = -1;
    bool fromFile = false;
    int requestCount = 0;
    std::vector<std::string> boneNames;
};

} // namespace Hx
