#pragma once
#include "gameplay/triggers/TriggerBase.h"

namespace Vo
{

// Passes its Outgoing name on once the delay has passed since it was last triggered: a
// trigger while it counts starts the count again, so a stream of triggers closer together
// than the delay yields one firing after the last. A chain that leads back to a delay is
// legal, since the delay fires later.
class TriggerDelay : public TriggerBase
{
public:
    static constexpr int ComponentId = Hx::CID_TriggerDelay;

    int VGetID() override { return ComponentId; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override;
    void VDeactivate() override;
    void VUpdate(float dt) override;
    // Starts the countdown; nothing else happens now.
    void VOnTriggered() override;
    virtual void VOnDelayElapsed();

    bool IsRunning() const { return running; }

    float delay = 1.0f;

private:
    // No property sets it: a trigger always restarts a running count.
    bool restart = true;
    float elapsed = 0.0f;
    bool running = false;
};

} // namespace Vo
