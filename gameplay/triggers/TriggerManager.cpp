/*
 * Hands a fired name to the registered triggers and runs those that answer to it. FireTrigger
 * passes over both lists and calls Run for each match; an action may fire further names, which
 * re-enters this code before the outer pass goes on. The chain of running triggers, the run count
 * and the pass depth are shared by all levels of that recursion, so each must be restored on the
 * way out.
 */
#include "gameplay/triggers/TriggerManager.h"

#include "gameplay/triggers/TriggerBase.h"
#include "hexmoor/core/Debug.h"

#include <algorithm>

namespace Vo
{

struct TriggerManager::DeliveryScope
{
    explicit DeliveryScope(TriggerManager& manager) : manager(manager)
    {
        // Only the outermost scope resets the count; nested ones draw on the same budget.
        if (manager.deliveryDepth++ == 0)
            manager.deliveryRuns = 0;
    }
    ~DeliveryScope() { --manager.deliveryDepth; }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

    TriggerManager& manager;
};

TriggerManager::TriggerManager()
{
    instance = this;
}

TriggerManager::~TriggerManager()
{
    // A manager created later may have taken the slot, which then must stay.
    if (instance == this)
        instance = nullptr;
}

template <typename Visit> void TriggerManager::Pass(List& list, Visit visit)
{
    ++passDepth;
    // The count is taken first, so entries added during the pass wait for a later one. An index
    // stays usable when an addition reallocates the vector, as an iterator would not.
    const size_t count = list.size();
    for (size_t i = 0; i < count && i < list.size(); ++i)
        if (TriggerBase* trigger = list[i])
            visit(trigger);
    // The depth is common to both lists, since an action run from one may remove entries from the
    // other.
    if (--passDepth == 0 && holes)
        CloseHoles();
}

void TriggerManager::VUpdate(float dt)
{
    Pass(updatingTriggers, [dt](TriggerBase* trigger) { trigger->VUpdate(dt); });
}

void TriggerManager::FireTrigger(const std::string& name)
{
    if (name.empty())
        return;
    // One scope spans both passes, so plain and updating triggers share one budget.
    const DeliveryScope scope(*this);
    auto deliver = [this, &name](TriggerBase* trigger)
    {
        if (trigger->GetIncoming() == name)
            Run(trigger);
    };
    Pass(triggers, deliver);
    Pass(updatingTriggers, deliver);
}

void TriggerManager::Run(TriggerBase* trigger)
{
    // If A fires B and B fires A, the chain holds A and B when A comes up again, so it is refused.
    if (std::find(chain.begin(), chain.end(), trigger) != chain.end())
    {
        if (!trigger->cycleReported)
        {
            trigger->cycleReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "Vo::TriggerManager::Run",
                           "Trigger [%s] on object [%s] is reached again by its own chain; the chain "
                           "stops there.",
                           trigger->GetIncoming().c_str(), trigger->GetOwnerName().c_str());
        }
        return;
    }
    // Opens a delivery when Run is called from outside; below FireTrigger it merely nests.
    const DeliveryScope scope(*this);
    if (!RunsLeft(trigger))
        return;
    chain.push_back(trigger);
    trigger->VOnTriggered();
    // The trigger may be gone by now: only the chain's own record is touched.
    chain.pop_back();
}

bool TriggerManager::RunsLeft(TriggerBase* trigger)
{
    // Counts 0 to 999 let a run through, so the 1001st request is the first refused.
    if (deliveryRuns < MaxRunsPerDelivery)
    {
        ++deliveryRuns;
        return true;
    }
    // Reported once: a level that fans out does so in every delivery of its names.
    if (!fanOutReported)
    {
        fanOutReported = true;
        Debug::Warning(2, __FILE__, __LINE__, "Vo::TriggerManager::Run",
                       "Trigger [%s] on object [%s] is not run: its delivery has run %d triggers "
                       "already (names that fan out); the rest of the delivery is dropped.",
                       trigger->GetIncoming().c_str(), trigger->GetOwnerName().c_str(), MaxRunsPerDelivery);
    }
    return false;
}

void TriggerManager::AddTrigger(TriggerBase* trigger)
{
    triggers.push_back(trigger);
}

void TriggerManager::AddUpdatingTrigger(TriggerBase* trigger)
{
    updatingTriggers.push_back(trigger);
}

void TriggerManager::RemoveTrigger(TriggerBase* trigger)
{
    Remove(triggers, trigger);
}

void TriggerManager::RemoveUpdatingTrigger(TriggerBase* trigger)
{
    Remove(updatingTriggers, trigger);
}

void TriggerManager::Remove(List& list, TriggerBase* trigger)
{
    // An unknown trigger is ignored. Only the first match goes, so a trigger added twice needs two
    // removals.
    auto found = std::find(list.begin(), list.end(), trigger);
    if (found == list.end())
        return;
    if (passDepth > 0)
    {
        *found = nullptr;
        holes = true;
    }
    else
        list.erase(found);
}

void TriggerManager::CloseHoles()
{
    std::erase(triggers, nullptr);
    std::erase(updatingTriggers, nullptr);
    holes = false;
}

TriggerManager::List TriggerManager::Active(const List& list)
{
    List active;
    // The pointer converts to false for a hole, which leaves it out of the copy.
    std::copy_if(list.begin(), list.end(), std::back_inserter(active), [](TriggerBase* t) { return t; });
    return active;
}

std::vector<TriggerBase*> TriggerManager::GetTriggers() const
{
    return Active(triggers);
}

std::vector<TriggerBase*> TriggerManager::GetUpdatingTriggers() const
{
    return Active(updatingTriggers);
}

} // namespace Vo
