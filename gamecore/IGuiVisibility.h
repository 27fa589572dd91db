#pragma once

namespace Vo
{

// The GUI's mode (1 game, 2 editor) and its hidden switch, which the car's track hints follow
// and the race levels' developer keys change. The GUI manager belongs to the front end, a
// library above the car and the levels; it publishes itself here while it is initialised.
class IGuiVisibility
{
public:
    virtual ~IGuiVisibility() = default;

    // The live GUI, or null.
    static IGuiVisibility* GetInstance() { return published; }

    virtual bool VIsGuiHidden() const = 0;
    virtual void VSetGuiHidden(bool hidden) = 0;
    virtual int VGetGuiMode() const = 0;
    virtual void VSetGuiMode(int mode) = 0;

protected:
    static inline IGuiVisibility* published = nullptr;
};

} // namespace Vo
