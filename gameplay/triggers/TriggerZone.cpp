/*
 * Turns the position of a target object into triggers by a timed test. While active, the zone is
 * in the manager's updating list, whose pass calls VUpdate; that gathers time, finds the target,
 * asks the shape's Contains and calls Trigger. The inside flag carries the result over to the next
 * test.
 */
#include "gameplay/triggers/TriggerZone.h"

#include "gamecore/IDeveloperSelection.h"
#include "gameplay/triggers/TriggerManager.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

namespace Vo
{

void TriggerZone::VActivate()
{
    if (TriggerManager* manager = TriggerManager::GetInstance())
        manager->AddUpdatingTrigger(this);
}

void TriggerZone::VDeactivate()
{
    if (TriggerManager* manager = TriggerManager::GetInstance())
        manager->RemoveUpdatingTrigger(this);
}

const std::string& TriggerZone::TargetName() const
{
    // Static, because the returned reference must outlive the call.
    static const std::string car = "Car";
    return car;
}

// The test runs in the first frame after more than the recheck delay has gathered, and
// the time beyond it is dropped; while paused (dt 0) zones never test.
void TriggerZone::VUpdate(float dt)
{
    if (!owner)
        return;
    const Hx::Vec3 centre = owner->GetTransform().GetPos();
    const IDeveloperSelection* editor = IDeveloperSelection::GetInstance();
    if ((dt == 0.0f && editor && editor->VIsObjectBarOpen(owner->GetHandle())) || AlwaysDraws())
        DrawOutline(centre);

    recheckTimer += dt;
    // With a delay of 0.1 and frames of 0.04, the sums are 0.04, 0.08 and 0.12, so the third frame
    // tests.
    if (recheckDelay >= recheckTimer)
        return;
    recheckTimer = 0.0f;

    Hx::GameObject* target = G::Factory ? G::Factory->GetGameObject(TargetName()) : nullptr;
    // A missing target leaves the inside flag as it was.
    if (!target)
        return;
    if (!Contains(centre, target->GetTransform().GetPos()))
    {
        inside = false;
        return;
    }
    if (onEntryOnly && inside)
        return;
    // Set before Trigger, so that the chain already finds the zone marked as entered.
    inside = true;
    Trigger();
}

void TriggerZone::SerializeTiming(Hx::IStream* stream)
{
    stream->Serialize(recheckDelay, "Recheck Delay", "Float");
    stream->Serialize(onEntryOnly, "OnEntryOnly", "Boolean");
}

void TriggerZone::ReflectTiming(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&recheckDelay, "Recheck Delay (Seconds)", nullptr);
    visitor->VVisitBool(&onEntryOnly, "Trigger Once Per Entry", nullptr);
}

} // namespace Vo
