#pragma once

namespace Vo
{

// A screen layer that code outside the object system draws over the scene (the tweak bars):
// the GUI manager updates and draws the layers of its current mode and tells every layer
// about resizes and device resets.
class GuiInterface
{
public:
    virtual ~GuiInterface() = default;
    virtual void VUpdate(float dt) = 0;
    virtual void VDraw() = 0;
    virtual void VOnLostDevice() = 0;
    virtual void VOnResetDevice() = 0;
    virtual void VOnResize(int width, int height) = 0;
    virtual bool VIsEnabled() = 0;
    virtual void VSetEnabled(bool enabled) = 0;
    // 1 game, 2 editor.
    virtual int VGetMode() = 0;
    virtual const char* VGetName() = 0;

protected:
    bool initialized = false;
    bool enabled = false;
};

} // namespace Vo
