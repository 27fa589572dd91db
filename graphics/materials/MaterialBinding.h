#pragma once
#include "platform/gfx/Effect.h"

namespace Vo
{

// A material parameter tied to the effect parameter of one pass line that receives it.
struct MaterialBinding
{
    Gfx::Effect::ParameterHandle handle = nullptr;
    // Position in the material's parameters.
    int parameter = 0;
};

} // namespace Vo
