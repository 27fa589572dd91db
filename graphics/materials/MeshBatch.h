#pragma once
#include <cstdint>
#include <string>

namespace Hx
{
struct MeshResource;
}

namespace Vo
{

// The part of a mesh that one submesh (or one light volume) draws.
struct MeshBatch
{
    // The batch's own key in the library's map.
    const std::string* name = nullptr;
    Hx::MeshResource* mesh = nullptr;
    uint32_t firstIndex = 0;
    uint32_t triangleCount = 0;
};

} // namespace Vo
