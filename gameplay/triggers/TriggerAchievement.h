#pragma once
#include "gameplay/triggers/TriggerBase.h"

namespace Vo
{

// Awards one achievement. It replaces the base action: its chain ends here.
class TriggerAchievement : public TriggerBase
{
public:
    static constexpr int ComponentId = Hx::CID_TriggerAchievement;

    int VGetID() override { return ComponentId; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VOnTriggered() override;

    unsigned achievementId = 0;

private:
    bool idReported = false;
};

} // namespace Vo
