#pragma once
#include "gameplay/triggers/TriggerBase.h"

namespace Vo
{

// Passes its Outgoing name on, then a second name for the controls the player uses: the
// basic or advanced scheme's with a pad connected, the keyboard's without one.
class TriggerControlScheme : public TriggerBase
{
public:
    static constexpr int ComponentId = Hx::CID_TriggerControlScheme;

    int VGetID() override { return ComponentId; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VOnTriggered() override;

    std::string basicName;
    std::string advancedName;
    std::string keyboardName;
};

} // namespace Vo
