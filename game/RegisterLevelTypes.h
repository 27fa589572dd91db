#pragma once

namespace Hx
{
class GameStateManager_;
}

// Registers every level class of the game with the game state manager under its name.
void RegisterLevelTypes(Hx::GameStateManager_& states);
