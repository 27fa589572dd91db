/*
 * Ties a trigger to the level-finished message for as long as it is active.
 */
#include "gameplay/triggers/TriggerAtFinish.h"

#include "hexmoor/messages/LevelFinishedMessage.h"
#include "hexmoor/messages/Message_System.h"

namespace Vo
{

void TriggerAtFinish::VActivate()
{
    Hx::Message_System::GetInstance()->Subscribe(this, &TriggerAtFinish::OnLevelFinished,
                                                 LevelFinishedMessage::Id);
}

void TriggerAtFinish::VDeactivate()
{
    Hx::Message_System::GetInstance()->Unsubscribe(this, LevelFinishedMessage::Id);
}

void TriggerAtFinish::OnLevelFinished(Hx::IMessage*)
{
    // Goes through Trigger, not straight to VOnTriggered, so that the manager's guard covers this
    // chain too.
    Trigger();
}

} // namespace Vo
