#pragma once
#include "hexmoor/math/Vec4.h"

#include <string>

namespace Vo
{

// One line of debug screen text; its slot is free again once its lifetime is below 0.
struct DebugTextLine
{
    Hx::Vec4 color;
    float lifetime = -1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float size = 0.0f;
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    std::string text;
};

} // namespace Vo
