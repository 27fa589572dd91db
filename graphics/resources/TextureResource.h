#pragma once
#include "platform/gfx/Texture.h"

#include <cstdint>
#include <string>

namespace Hx
{

struct TextureResource
{
    std::string name;
    std::string path;
    // A flat, cube or volume texture.
    Gfx::Texture* texture = nullptr;
    int64_t lastWrite = 0;
    int openHandle = -1;
    bool fromFile = false;
    int requestCount = 0;
};

} // namespace Hx
