#pragma once
#include "hexmoor/math/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Hx
{

// One corner of a raw mesh file: a full vertex and the group (sub-mesh) of its triangle,
// 64 little-endian bytes in the file.
struct RawMeshCorner
{
    static constexpr size_t FileSize = 64;

    Vec3 position;
    Vec3 normal;
    // A8R8G8B8.
    uint32_t color = 0xFFFFFFFF;
    float u = 0.0f;
    float v = 0.0f;
    Vec3 tangent;
    Vec3 binormal;
    int32_t group = 0;

    void Read(const uint8_t* bytes)
    {
        std::memcpy(&position.x, bytes, 12);
        std::memcpy(&normal.x, bytes + 12, 12);
        std::memcpy(&color, bytes + 24, 4);
        std::memcpy(&u, bytes + 28, 4);
        std::memcpy(&v, bytes + 32, 4);
        std::memcpy(&tangent.x, bytes + 36, 12);
        std::memcpy(&binormal.x, bytes + 48, 12);
        std::memcpy(&group, bytes + 60, 4);
    }

    void Write(uint8_t* bytes) const
    {
        std::memcpy(bytes, &position.x, 12);
        std::memcpy(bytes + 12, &normal.x, 12);
        std::memcpy(bytes + 24, &color, 4);
        std::memcpy(bytes + 28, &u, 4);
        std::memcpy(bytes + 32, &v, 4);
        std::memcpy(bytes + 36, &tangent.x, 12);
        std::memcpy(bytes + 48, &binormal.x, 12);
        std::memcpy(bytes + 60, &group, 4);
    }
};

} // namespace Hx
