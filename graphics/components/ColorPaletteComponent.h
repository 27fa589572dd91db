#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

namespace Hx
{
class IMessage;
}

namespace Vo
{

// Recolours its object's render mesh when the level announces its colour palette: colour 1
// and colour 2 each take the palette entry of their index. It listens while it is active,
// and while its object sleeps.
class ColorPaletteComponent : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_ColorPaletteComponent;

    // A component deleted without its owner's deactivation still leaves the message system.
    ~ColorPaletteComponent() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override;
    void VDeactivate() override;

    // A palette entry (SetColorFromPaletteMessage).
    void OnSetColorFromPalette(Hx::IMessage* message);

    int color1PaletteIndex = 0;
    int color2PaletteIndex = 0;

private:
    bool subscribed = false;
};

} // namespace Vo
