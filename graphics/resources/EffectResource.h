#pragma once
#include "graphics/EffectParameter.h"
#include "platform/gfx/Effect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Hx
{

// A loaded effect with its techniques and the parameters the engine feeds.
struct EffectResource
{
    std::string name;
    std::string path;
    Gfx::Effect* effect = nullptr;
    Gfx::Effect::TechniqueHandle technique = nullptr;
    // The next valid technique after the first: the instanced one, null when there is none.
    Gfx::Effect::TechniqueHandle secondTechnique = nullptr;
    std::vector<Vo::EffectParameter> boundParameters;
    std::vector<Vo::EffectParameter> predefinedParameters;
    int64_t lastWrite = 0;
    int openHandle = -1;
    bool fromFile = false;
    int requestCount = 0;
    // Per-instance parameters, null when the effect has none.
    Gfx::Effect::ParameterHandle color = nullptr;
    Gfx::Effect::ParameterHandle color2 = nullptr;
    Gfx::Effect::ParameterHandle float1 = nullptr;
    Gfx::Effect::ParameterHandle float2 = nullptr;
    Gfx::Effect::ParameterHandle float3 = nullptr;
    Gfx::Effect::ParameterHandle objectID = nullptr;
    Gfx::Effect::ParameterHandle vel = nullptr;
    Gfx::Effect::ParameterHandle rotVel = nullptr;
    // A single light's placement and shading.
    Gfx::Effect::ParameterHandle posData = nullptr;
    Gfx::Effect::ParameterHandle lightData = nullptr;
};

} // namespace Hx
