/*
 * Reads the destination variable on every update and asks the game state manager for that level;
 * with either missing, the frame does nothing.
 */
#include "levels/LevelRestarterLevel.h"

#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "levels/LevelVariable.h"

namespace Vo
{

void LevelRestarterLevel::VOnUpdate(float)
{
    const Hx::NamedVariable* destination = RestarterDestination.Fetch();
    if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance(); states && destination)
        states->ChangeLevelTo(destination->GetText().CStr());
}

} // namespace Vo
