/*
 * Offers free functions that steer a GameStateManager_: Quit clears the next level, and the others
 * fix the activation constant so callers pass only the manager.
 */
#include "scripting/ScriptGameStateManager.h"

#include "hexmoor/Component.h"
#include "hexmoor/GameStateManager_.h"

namespace Hx::Script
{

void Quit(GameStateManager_* self)
{
    self->SetNextLevelToNone();
}

void SetPlayState(GameStateManager_* self)
{
    self->SetActiveState(ActivationPlay);
}

void SetPauseState(GameStateManager_* self)
{
    self->SetActiveState(ActivationPause);
}

void SetDevPauseState(GameStateManager_* self)
{
    self->SetActiveState(ActivationDevPause);
}

} // namespace Hx::Script
