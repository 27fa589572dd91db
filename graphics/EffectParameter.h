#pragma once
#include "platform/gfx/Effect.h"

#include <string>

namespace Vo
{

using PredefinedParameterId = int;

// A parameter of an effect that the engine fills: by the renderer (category 0, PREDEFINED)
// or from a material (1 STATIC, 2 DYNAMIC).
struct EffectParameter
{
    enum Kind
    {
        Kind_Texture = 0,
        Kind_Int = 1,
        Kind_Float = 2,
        Kind_Float2 = 3,
        Kind_Float3 = 4,
        Kind_Float4 = 5,
        Kind_Float3x3 = 6,
        Kind_Float4x4 = 7,
    };
    enum Category
    {
        Category_Predefined = 0,
        Category_Static = 1,
        Category_Dynamic = 2,
    };

    std::string name;
    int kind = Kind_Texture;
    int category = Category_Predefined;
    PredefinedParameterId id = 0;
    Gfx::Effect::ParameterHandle handle = nullptr;
};

} // namespace Vo
