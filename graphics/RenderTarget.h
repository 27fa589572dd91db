#pragma once
#include "platform/gfx/Texture.h"

#include <vector>

namespace Vo
{

// A render-target texture with its size and half-texel size. Every created target is listed
// in `s_all`, through which a display change releases and re-creates them all. Copying a
// listed target moves its list slot to the copy.
class RenderTarget
{
public:
    RenderTarget() = default;
    RenderTarget(const RenderTarget& other);
    RenderTarget& operator=(const RenderTarget& other);
    ~RenderTarget();

    // Makes the texture (one level) and lists the target. False when the device refuses.
    bool Create(unsigned width, unsigned height, Gfx::Format format);
    // Changes the stored size only; the next re-creation uses it.
    void SetSize(unsigned width, unsigned height);
    void Release();
    bool Recreate();

    float width = 0.0f;
    float height = 0.0f;
    float halfTexelX = 0.0f;
    float halfTexelY = 0.0f;
    Gfx::Texture* texture = nullptr;
    Gfx::Format format = Gfx::Format::Unknown;
    int index = -1;

    static std::vector<RenderTarget*> s_all;

private:
    void TakeSlotOf(const RenderTarget& other);
};

} // namespace Vo
