#pragma once
#include "gameplay/triggers/TriggerBase.h"

namespace Hx
{
class IMessage;
}

namespace Vo
{

// Starts its chain whenever the level is finished (every level-finished message, whatever
// its flag). It is in neither of the manager's lists: its Incoming name is never delivered.
class TriggerAtFinish : public TriggerBase
{
public:
    static constexpr int ComponentId = Hx::CID_TriggerAtFinish;

    int VGetID() override { return ComponentId; }
    void VActivate() override;
    void VDeactivate() override;
    void OnLevelFinished(Hx::IMessage* message);
};

} // namespace Vo
