#pragma once
#include "gameplay/triggers/TriggerBase.h"

namespace Vo
{

// Passes its Outgoing name on, then shows the tutorial text for its duration with the phrase
// numbered "Sound", or hides the tutorial display.
class TriggerTutorialText : public TriggerBase
{
public:
    static constexpr int ComponentId = Hx::CID_TriggerTutorialText;

    int VGetID() override { return ComponentId; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VOnTriggered() override;

    bool hidesTutorial = false;
    std::string text;
    int sound = 0;
    float duration = 5.0f;

private:
    bool soundReported = false;
};

} // namespace Vo
