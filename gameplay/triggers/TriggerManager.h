#pragma once
#include "hexmoor/core/ISystem.h"

#include <string>
#include <vector>

namespace Vo
{

class TriggerBase;

// Delivers trigger names: every active trigger whose Incoming name equals a fired name is
// triggered at once, plain triggers before updating ones, each group in activation order,
// and a triggered trigger's own chain runs before the pass goes on (depth first). It also
// updates the triggers that run every frame (zones, delays). The lists point to triggers
// only while they are active; they own none.
class TriggerManager : public Hx::ISystem
{
public:
    TriggerManager();
    ~TriggerManager() override;
    TriggerManager(const TriggerManager&) = delete;
    TriggerManager& operator=(const TriggerManager&) = delete;

    // Null while none exists.
    static TriggerManager* GetInstance() { return instance; }

    const char* VName() override { return "TriggerManager"; }
    void VUpdate(float dt) override;

    // One delivery (a name fired, or a trigger run, from outside any chain, with everything
    // it sets off) runs at most this many triggers. Names that fan out (two relays answering
    // each of forty names) would otherwise run 2^40 of them in one frame.
    static constexpr int MaxRunsPerDelivery = 1000;

    void FireTrigger(const std::string& name);
    // Triggers one trigger, unless it is already running in the current chain (a level whose
    // chain leads back to a running trigger stops there) or the delivery has run its
    // MaxRunsPerDelivery triggers (the rest of it is dropped). A chain that comes back is
    // reported once per trigger, a delivery cut short once in all.
    void Run(TriggerBase* trigger);

    void AddTrigger(TriggerBase* trigger);
    void AddUpdatingTrigger(TriggerBase* trigger);
    void RemoveTrigger(TriggerBase* trigger);
    void RemoveUpdatingTrigger(TriggerBase* trigger);

    // Active entries, in order (for the tests and the editor).
    std::vector<TriggerBase*> GetTriggers() const;
    std::vector<TriggerBase*> GetUpdatingTriggers() const;

private:
    using List = std::vector<TriggerBase*>;

    // While a pass runs, a removed entry becomes a hole, so that no other entry shifts under
    // the pass (and is skipped or visited twice); the holes close when the outermost pass ends.
    template <typename Visit> void Pass(List& list, Visit visit);
    void Remove(List& list, TriggerBase* trigger);
    void CloseHoles();
    static List Active(const List& list);
    // Counts the nesting of FireTrigger and Run: at 0 a new delivery begins.
    struct DeliveryScope;
    bool RunsLeft(TriggerBase* trigger);

    static inline TriggerManager* instance = nullptr;

    List triggers;
    List updatingTriggers;
    // The triggers whose action is running, outermost first.
    List chain;
    int passDepth = 0;
    int deliveryDepth = 0;
    int deliveryRuns = 0;
    bool fanOutReported = false;
    bool holes = false;
};

} // namespace Vo
