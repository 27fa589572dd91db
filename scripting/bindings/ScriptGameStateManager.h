#pragma once

namespace Hx
{
class GameStateManager_;
}

// The script class GameStateManager_'s methods that the manager has under other names, as
// the binding calls them (object first).
namespace Hx::Script
{

// The state machine ends the program once the current level has been left.
void Quit(GameStateManager_* self);
void SetPlayState(GameStateManager_* self);
void SetPauseState(GameStateManager_* self);
void SetDevPauseState(GameStateManager_* self);

} // namespace Hx::Script
