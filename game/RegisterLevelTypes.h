#pragma once

namespace Hx
{
class GameStateManager_;
}

// Registers every level class of the game with the game state manager under its name, and the
// main menu as the level that stands in for one that is not registered.
void RegisterLevelTypes(Hx::GameStateManager_& states);
