/*
 * Owns the texture of a render target and enters each created target in a shared list, where its
 * index names its slot. Copying works as a move: slot and texture pass to the copy, and an index
 * of -1 marks a target that owns nothing.
 */
#include "graphics/RenderTarget.h"

namespace Vo
{

std::vector<RenderTarget*> RenderTarget::s_all;

RenderTarget::RenderTarget(const RenderTarget& other)
{
    TakeSlotOf(other);
}

RenderTarget& RenderTarget::operator=(const RenderTarget& other)
{
    if (this != &other)
    {
        if (index >= 0)
        {
            Release();
            // The slot is set to null and not erased, so the indices of other targets stay right;
            // code that walks the list has to expect nulls.
            s_all[static_cast<size_t>(index)] = nullptr;
        }
        TakeSlotOf(other);
    }
    return *this;
}

// The list slot and the texture go to the copy; the source keeps its fields but no longer
// owns the texture.
void RenderTarget::TakeSlotOf(const RenderTarget& other)
{
    width = other.width;
    height = other.height;
    halfTexelX = other.halfTexelX;
    halfTexelY = other.halfTexelY;
    texture = other.texture;
    format = other.format;
    index = other.index;
    if (index >= 0)
    {
        // The list holds addresses, so the slot must point to the new object before the old one
        // goes away.
        s_all[static_cast<size_t>(index)] = this;
        const_cast<RenderTarget&>(other).index = -1;
    }
}

RenderTarget::~RenderTarget()
{
    if (index >= 0)
    {
        Release();
        s_all[static_cast<size_t>(index)] = nullptr;
    }
}

void RenderTarget::SetSize(unsigned w, unsigned h)
{
    width = static_cast<float>(w);
    height = static_cast<float>(h);
    // A size of 0 gives 0 in place of a division by zero; a width of 800 gives 0.000625.
    halfTexelX = w ? 1.0f / (2.0f * width) : 0.0f;
    halfTexelY = h ? 1.0f / (2.0f * height) : 0.0f;
}

bool RenderTarget::Create(unsigned w, unsigned h, Gfx::Format wanted)
{
    format = wanted;
    SetSize(w, h);
    // Only a target without a slot is entered, so creating it again with another size keeps its
    // index.
    if (index < 0)
    {
        index = static_cast<int>(s_all.size());
        s_all.push_back(this);
    }
    return Recreate();
}

void RenderTarget::Release()
{
    delete texture;
    texture = nullptr;
}

bool RenderTarget::Recreate()
{
    // The old texture is freed before the new one is made; on failure the pointer stays null.
    Release();
    texture =
        Gfx::Texture::Create(static_cast<unsigned>(width), static_cast<unsigned>(height), 1, format, true)
            .release();
    return texture != nullptr;
}

} // namespace Vo
