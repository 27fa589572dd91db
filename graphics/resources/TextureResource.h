#pragma once
#include "platform/gfx/Texture.h"

#include <string>

namespace Hx
{

struct TextureResource
{
    std::string name;
    std::string path;
    Gfx::Texture* texture = nullptr;
    bool fromFile = false;
    unsigned requestCount = 0;
};

} // namespace Hx
