#pragma once
#include "hexmoor/math/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Hx
{

// A mesh file of version 5 or 6 read in place: a format code, group starts, 16-bit indices
// of a triangle list and the vertices, then (version 6) the radius and the bounds. Every
// count is checked against the file's size and every index against the vertex count.
class MeshFileReader
{
public:
    enum Result
    {
        Read,
        BadVersion,
        Damaged,
    };

    // `vertexSize` gives the bytes of one vertex of a format code (0 when it has none).
    Result ReadFile(const uint8_t* data, size_t size,
                    const std::function<uint32_t(const std::string&)>& vertexSize);

    int32_t version = 0;
    std::string formatCode;
    // The first index of each group, then the index count.
    std::vector<uint32_t> indexRanges;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    uint32_t vertexBytes = 0;
    // Point into the file's bytes; indices are little-endian and may lie unaligned.
    const uint8_t* indexData = nullptr;
    const uint8_t* vertexData = nullptr;
    float radius = 0.0f;
    Vec3 minimum;
    Vec3 maximum;
    // Why the file was refused.
    std::string fault;
};

} // namespace Hx
