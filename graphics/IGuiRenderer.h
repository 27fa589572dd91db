#pragma once

namespace Vo
{

// What the renderer asks of the GUI, which lives in a later library and registers itself
// with the graphics system.
class IGuiRenderer
{
public:
    virtual ~IGuiRenderer() = default;
    virtual void VDraw() = 0;
    virtual void VOnLostDevice() = 0;
    virtual void VOnResetDevice() = 0;
    virtual void VOnResize(unsigned width, unsigned height) = 0;
};

} // namespace Vo
