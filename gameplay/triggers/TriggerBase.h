#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

#include <string>

namespace Vo
{

// The base of every trigger, and itself a relay: it answers to its Incoming name and, when
// triggered, prints its debug message and fires its Outgoing name. Triggers live in the
// trigger manager's plain list while active; the ones that run every frame override the
// activation to use the updating list instead.
class TriggerBase : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_TriggerBase;

    ~TriggerBase() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    // Writes the whole property set, not only what differs from the blueprint.
    void VSaveToLevelLayer(Hx::HexialValue* objectComponent, Hx::HexialValue* blueprintComponent) override;
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override;
    void VDeactivate() override;
    // Called every frame only for triggers in the updating list.
    virtual void VUpdate(float dt) {}
    // The action: the debug message, then the Outgoing name with its whole chain.
    virtual void VOnTriggered();

    // Triggers this trigger through the manager's guard against chains that return to it.
    void Trigger();

    const std::string& GetIncoming() const { return incoming; }
    const std::string& GetOutgoing() const { return outgoing; }
    const std::string& GetDebugMessage() const { return debugMessage; }
    void SetIncoming(const std::string& name) { incoming = name; }
    void SetOutgoing(const std::string& name) { outgoing = name; }
    void SetDebugMessage(const std::string& text) { debugMessage = text; }
    // The owner's name, or "" before it has one.
    const std::string& GetOwnerName() const;

    // Set once the manager has reported a chain that came back to this trigger.
    bool cycleReported = false;

protected:
    // Whether an index from level data lies within a table of `count` entries; an index
    // outside it is reported once, through `reported`, and the caller then does nothing.
    bool IndexInTable(long long index, int count, const char* property, bool& reported) const;

private:
    std::string incoming;
    std::string outgoing;
    // Shown on screen when triggered; set in the tweak bar only, never saved.
    std::string debugMessage;
};

} // namespace Vo
