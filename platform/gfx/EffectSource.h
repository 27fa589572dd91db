#pragma once
#include "platform/gfx/RenderStates.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Gfx
{

// Parameter types by their D3DX numbers.
enum ParameterType : uint32_t
{
    ParameterType_Void = 0,
    ParameterType_Bool = 1,
    ParameterType_Int = 2,
    ParameterType_Float = 3,
    ParameterType_String = 4,
    ParameterType_Texture = 5,
    ParameterType_Texture1D = 6,
    ParameterType_Texture2D = 7,
    ParameterType_Texture3D = 8,
    ParameterType_TextureCube = 9,
    ParameterType_Sampler2D = 12,
    ParameterType_Sampler3D = 13,
    ParameterType_SamplerCube = 14,
};

// Sampler filters and addressing by their Direct3D 9 numbers.
enum TextureFilter : uint32_t
{
    Filter_None = 0,
    Filter_Point = 1,
    Filter_Linear = 2,
    Filter_Anisotropic = 3,
};

enum TextureAddress : uint32_t
{
    Address_Wrap = 1,
    Address_Mirror = 2,
    Address_Clamp = 3,
    Address_Border = 4,
    Address_MirrorOnce = 5,
};

// The text of an effect file, read but not compiled: parameters and samplers in file
// order, the GLSL blocks, and the techniques with their passes. graphics/EFFECT-FORMAT.md
// describes the format.
class EffectSource
{
public:
    struct Parameter
    {
        std::string name;
        std::string semantic;
        ParameterType type = ParameterType_Void;
        unsigned rows = 0;
        unsigned columns = 0;
        unsigned elements = 0; // 0 for a single value, else the array length
        std::vector<float> defaults;
        // Sampler states, for the sampler types.
        std::string texture;
        uint32_t minFilter = Filter_Point;
        uint32_t magFilter = Filter_Point;
        uint32_t mipFilter = Filter_None;
        uint32_t address[3] = {Address_Wrap, Address_Wrap, Address_Wrap};
    };

    struct Code
    {
        std::string name;
        std::string text;
        int firstLine = 0;
    };

    struct Pass
    {
        std::string name;
        std::string vertex;
        std::string fragment;
        std::vector<std::pair<RenderState, uint32_t>> states;
    };

    struct Technique
    {
        std::string name;
        std::vector<Pass> passes;
    };

    // False with one "name(line): message" per fault in `errors`.
    bool Parse(const std::string& name, const char* text, size_t size, std::string& errors);

    std::vector<Parameter> parameters;
    Code common;
    std::vector<Code> vertexPrograms;
    std::vector<Code> fragmentPrograms;
    std::vector<Technique> techniques;
};

} // namespace Gfx
