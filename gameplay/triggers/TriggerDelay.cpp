/*
 * Holds a signal back: VOnTriggered starts a clock, VUpdate advances it, and VOnDelayElapsed
 * passes the signal on.
 */
#include "gameplay/triggers/TriggerDelay.h"

#include "gameplay/triggers/TriggerManager.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"

namespace Vo
{

void TriggerDelay::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    TriggerBase::VReflect(visitor);
    visitor->VVisitFloat(&delay, "Delay (Seconds)", nullptr);
}

void TriggerDelay::VSerialize(Hx::IStream* stream, unsigned version)
{
    TriggerBase::VSerialize(stream, version);
    stream->Serialize(delay, "Delay", "Float");
}

void TriggerDelay::VActivate()
{
    if (TriggerManager* manager = TriggerManager::GetInstance())
        manager->AddUpdatingTrigger(this);
}

void TriggerDelay::VDeactivate()
{
    if (TriggerManager* manager = TriggerManager::GetInstance())
        manager->RemoveUpdatingTrigger(this);
}

void TriggerDelay::VUpdate(float dt)
{
    if (!running)
        return;
    elapsed += dt;
    // Strictly greater, so even a delay of 0 waits for the next update with a positive dt.
    if (delay < elapsed)
        VOnDelayElapsed();
}

void TriggerDelay::VOnTriggered()
{
    // A signal that arrives during the wait is dropped, unless `restart` makes it begin the wait
    // again.
    if (!running || restart)
    {
        elapsed = 0.0f;
        running = true;
    }
}

void TriggerDelay::VOnDelayElapsed()
{
    // The clock is cleared before the signal goes out, so a later start made by the chain is not
    // wiped out.
    running = false;
    elapsed = 0.0f;
    TriggerBase::VOnTriggered();
}

} // namespace Vo
