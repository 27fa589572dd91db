#pragma once
#include <cstdint>

namespace Gfx
{

// Render-state names and values keep the numbers of the Direct3D 9 device that the
// renderer was written for, so effect files and callers read the same either way.
enum class RenderState : uint32_t
{
    ZEnable = 7,
    FillMode = 8,
    ZWriteEnable = 14,
    AlphaTestEnable = 15,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    ZFunc = 23,
    AlphaRef = 24,
    AlphaFunc = 25,
    AlphaBlendEnable = 27,
    Lighting = 137,
    ColorWriteEnable = 168,
    BlendOp = 171,
};

enum Compare : uint32_t
{
    Compare_Never = 1,
    Compare_Less = 2,
    Compare_Equal = 3,
    Compare_LessEqual = 4,
    Compare_Greater = 5,
    Compare_NotEqual = 6,
    Compare_GreaterEqual = 7,
    Compare_Always = 8,
};

enum Blend : uint32_t
{
    Blend_Zero = 1,
    Blend_One = 2,
    Blend_SrcColor = 3,
    Blend_InvSrcColor = 4,
    Blend_SrcAlpha = 5,
    Blend_InvSrcAlpha = 6,
    Blend_DestAlpha = 7,
    Blend_InvDestAlpha = 8,
    Blend_DestColor = 9,
    Blend_InvDestColor = 10,
    Blend_SrcAlphaSat = 11,
};

enum BlendOp : uint32_t
{
    BlendOp_Add = 1,
    BlendOp_Subtract = 2,
    BlendOp_RevSubtract = 3,
    BlendOp_Min = 4,
    BlendOp_Max = 5,
};

enum Cull : uint32_t
{
    Cull_None = 1,
    Cull_CW = 2,
    Cull_CCW = 3,
};

enum FillMode : uint32_t
{
    Fill_Point = 1,
    Fill_Wireframe = 2,
    Fill_Solid = 3,
};

enum ColorWrite : uint32_t
{
    ColorWrite_Red = 1,
    ColorWrite_Green = 2,
    ColorWrite_Blue = 4,
    ColorWrite_Alpha = 8,
};

// The states the device tracks, starting from Direct3D 9's defaults for a device with an
// automatic depth buffer.
struct RenderStates
{
    uint32_t zEnable = 1;
    uint32_t fillMode = Fill_Solid;
    uint32_t zWriteEnable = 1;
    uint32_t alphaTestEnable = 0;
    uint32_t srcBlend = Blend_One;
    uint32_t destBlend = Blend_Zero;
    uint32_t cullMode = Cull_CCW;
    uint32_t zFunc = Compare_LessEqual;
    uint32_t alphaRef = 0;
    uint32_t alphaFunc = Compare_Always;
    uint32_t alphaBlendEnable = 0;
    uint32_t lighting = 1;
    uint32_t colorWriteEnable = 0xF;
    uint32_t blendOp = BlendOp_Add;

    // The field of a state, null for a state the device does not know.
    uint32_t* Find(RenderState state);
    uint32_t Get(RenderState state) const;
};

} // namespace Gfx
