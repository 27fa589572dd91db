/*
 * Turns script calls on the game state manager into one engine call each: quitting clears the next
 * level, and the state setters differ only in the activation they pass.
 */
#include "scripting/bindings/ScriptGameStateManager.h"

#include "hexmoor/objects/Component.h"
#include "hexmoor/levels/GameStateManager_.h"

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
