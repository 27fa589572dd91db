/*
 * Maps a render-state number to the field that holds its value. Get reads through the same switch
 * as Find, so a new state needs a case only there.
 */
#include "platform/gfx/RenderStates.h"

namespace Gfx
{

uint32_t* RenderStates::Find(RenderState state)
{
    switch (state)
    {
    case RenderState::ZEnable:
        return &zEnable;
    case RenderState::FillMode:
        return &fillMode;
    case RenderState::ZWriteEnable:
        return &zWriteEnable;
    case RenderState::AlphaTestEnable:
        return &alphaTestEnable;
    case RenderState::SrcBlend:
        return &srcBlend;
    case RenderState::DestBlend:
        return &destBlend;
    case RenderState::CullMode:
        return &cullMode;
    case RenderState::ZFunc:
        return &zFunc;
    case RenderState::AlphaRef:
        return &alphaRef;
    case RenderState::AlphaFunc:
        return &alphaFunc;
    case RenderState::AlphaBlendEnable:
        return &alphaBlendEnable;
    case RenderState::Lighting:
        return &lighting;
    case RenderState::ColorWriteEnable:
        return &colorWriteEnable;
    case RenderState::BlendOp:
        return &blendOp;
    }
    // Reached when a number outside the enumeration was cast to RenderState.
    return nullptr;
}

// The const_cast is harmless because the pointer is only read here. An unknown state gives 0,
// which a caller cannot tell from a known state set to 0.
uint32_t RenderStates::Get(RenderState state) const
{
    const uint32_t* value = const_cast<RenderStates*>(this)->Find(state);
    return value ? *value : 0;
}

} // namespace Gfx
