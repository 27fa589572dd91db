#pragma once
#include "platform/gfx/VertexDeclaration.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vo
{

// A vertex layout by its format code ("p3u2", "p3n4ccu2t3b3"), made once and kept for the
// life of the graphics system.
struct VertexFormat
{
    std::string code;
    // Byte k is the vertex size of stream k.
    uint32_t strides = 0;
    std::unique_ptr<Gfx::VertexDeclaration> declaration;
};

} // namespace Vo
