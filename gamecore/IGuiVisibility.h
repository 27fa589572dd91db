#pragma once

namespace Vo
{

// Whether the player has hidden the GUI, which the car's track hints follow. The GUI manager
// belongs to the front end, a library above the car; it publishes itself here while it is
// initialised.
class IGuiVisibility
{
public:
    virtual ~IGuiVisibility() = default;

    // The live GUI, or null.
    static IGuiVisibility* GetInstance() { return published; }

    virtual bool VIsGuiHidden() const = 0;

protected:
    static inline IGuiVisibility* published = nullptr;
};

} // namespace Vo
