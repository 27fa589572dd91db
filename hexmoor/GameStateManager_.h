#pragma once
#include "hexmoor/ISystem.h"

namespace Hx
{

// Holds the activation mode of every object (0 play, 1 pause, 2 developer pause) and
// announces its changes.
class GameStateManager_ : public ISystem
{
public:
    GameStateManager_();
    ~GameStateManager_() override;
    GameStateManager_(const GameStateManager_&) = delete;
    GameStateManager_& operator=(const GameStateManager_&) = delete;

    static GameStateManager_* GetInstance() { return instance; }
    // The mode of the process's manager; play when there is none.
    static int GetCurrentMode() { return instance ? instance->activeMode : 0; }

    int GetActiveState() const { return activeMode; }
    // Stores the mode, sends ChangeActiveState (new, previous) at once and sets the main
    // loop's pause request for it (a negative mode leaves the request alone).
    void SetActiveState(int mode);

    const char* VName() override { return "GameStateManager"; }
    void VUpdate(float dt) override {}

private:
    static GameStateManager_* instance;

    int activeMode = 0;
};

} // namespace Hx
