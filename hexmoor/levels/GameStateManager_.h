#pragma once
#include "hexmoor/core/ISystem.h"

#include <string>
#include <vector>

namespace Hx
{

class IMessage;
class Level;

// Holds the registered levels and drives the current one through its states every frame:
// load, transition in, run, transition out, unload. Choosing a level is a request that
// takes effect over the following frames; choosing none ("Quit") ends the main loop once
// the current level has been left. A level left takes its screen texts with it. It also holds
// the activation mode of every object (0 play, 1 pause, 2 developer pause) and announces its
// changes.
class GameStateManager_ : public ISystem
{
public:
    enum State : unsigned
    {
        StatePick = 0,
        StateLoad = 1,
        StateTransitionIn = 2,
        StateRunning = 3,
        StateTransitionOut = 4,
        StateUnused = 5,
        StateQuit = 6,
    };

    // A bare message of this id asks to quit.
    static constexpr int QuitRequestId = 9;

    GameStateManager_();
    // Deletes the registered levels.
    ~GameStateManager_() override;
    GameStateManager_(const GameStateManager_&) = delete;
    GameStateManager_& operator=(const GameStateManager_&) = delete;

    static GameStateManager_* GetInstance() { return instance; }
    // The mode of the process's manager; play when there is none.
    static int GetCurrentMode() { return instance ? instance->activeMode : 0; }

    // Registers the level (owned from then on) under the text after the last ':' of the name.
    void RegisterLevel(Level* level, const std::string& name);
    // The first level registered under exactly that name, or null.
    Level* FindLevel(const std::string& name) const;
    // Requests the level; "Quit" requests none. An unregistered name returns null and requests
    // the fallback level in its place, with one log line, when one is registered under that
    // name; otherwise it changes nothing.
    Level* ChangeLevelTo(const std::string& name);
    // The level that stands in for one asked for but not registered (the game's main menu).
    void SetFallbackLevel(const std::string& name) { fallbackLevel = name; }
    static Level* ChangeLevelTo_toluaSupportVersion(const std::string& name);
    void SetNextLevelToNone() { nextLevel = nullptr; }
    Level* GetCurrentLevel() const { return currentLevel; }
    Level* GetNextLevel() const { return nextLevel; }
    Level* GetPreviousLevel() const { return previousLevel; }
    unsigned GetState() const { return state; }

    int GetActiveState() const { return activeMode; }
    // Stores the mode, sends ChangeActiveState (new, previous) at once and sets the main
    // loop's pause request for it (a negative mode leaves the request alone).
    void SetActiveState(int mode);

    const char* VName() override { return "GameStateManager"; }
    // "StartingLevel", when set, replaces the level requested before.
    void VReadConfig(ConfigFile& config) override;
    void VInitialize() override;
    void VShutdown() override;
    // One step of the state machine.
    void VUpdate(float dt) override;

private:
    static GameStateManager_* instance;

    void OnQuitRequest(IMessage* message);
    void OnObjectCreated(IMessage* message);

    unsigned state = StatePick;
    int activeMode = 0;
    Level* previousLevel = nullptr;
    Level* currentLevel = nullptr;
    Level* nextLevel = nullptr;
    std::vector<Level*> levels;
    std::string fallbackLevel;
};

} // namespace Hx
