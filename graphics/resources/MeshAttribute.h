#pragma once
#include <cstdint>
#include <string>

namespace Hx
{

// One vertex attribute of a chunk mesh, as its ATTR chunk gives it.
struct MeshAttribute
{
    std::string name;
    uint32_t usageIndex = 0;
    // From the type table by the type's name; the layout itself follows `type`.
    int32_t typeCode = 0;
    // Direct3D 9 declaration type and usage numbers.
    uint8_t type = 0;
    uint8_t usage = 0;
};

} // namespace Hx
