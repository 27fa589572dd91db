/*
 * Keeps the current mode, announces each SetActiveState call and passes the matching pause request
 * to the main loop.
 */
#include "hexmoor/GameStateManager_.h"

#include "hexmoor/Core.h"
#include "hexmoor/Message_System.h"
#include "hexmoor/messages/ChangeActiveState.h"

namespace Hx
{

GameStateManager_* GameStateManager_::instance = nullptr;

GameStateManager_::GameStateManager_()
{
    instance = this;
}

GameStateManager_::~GameStateManager_()
{
    // A manager constructed later may have taken over the pointer, which must then stay.
    if (instance == this)
        instance = nullptr;
}

void GameStateManager_::SetActiveState(int mode)
{
    ChangeActiveState message;
    message.newState = mode;
    message.previousState = activeMode;
    // Stored before the send, so that listeners asking for the current mode already get the new
    // one.
    activeMode = mode;
    Message_System::GetInstance()->Send(&message);
    if (mode >= 0)
        if (Core* core = Core::GetInstance())
            core->SetPauseRequested(mode > 0);
}

} // namespace Hx
