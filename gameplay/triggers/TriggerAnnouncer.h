#pragma once
#include "gameplay/triggers/TriggerBase.h"
#include "hexmoor/math/Vec4.h"

namespace Vo
{

// Passes its Outgoing name on, then queues an announcer line: the phrase numbered "Sound"
// of the announcer phrase table, shown with its text in its colour.
class TriggerAnnouncer : public TriggerBase
{
public:
    static constexpr int ComponentId = Hx::CID_TriggerAnnouncer;

    int VGetID() override { return ComponentId; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VOnTriggered() override;

    std::string text;
    Hx::Vec4 color;
    int sound = 0;
    float lineOffset = 0.0f;

private:
    bool soundReported = false;
};

} // namespace Vo
