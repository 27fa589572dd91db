/*
 * Runs the registered levels as a state machine that takes at most one step per VUpdate. Requests,
 * whether from ChangeLevelTo, the config or a quit message, write only nextLevel; VUpdate compares
 * it with currentLevel while a level runs and then carries the change through exit, unload and
 * load. Objects announced by ObjectCreated are recorded with the current level, which destroys
 * them when it is left. Levels have to be registered before they are requested by name, and the
 * messages arrive only between VInitialize and VShutdown.
 */
#include "hexmoor/levels/GameStateManager_.h"

#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/levels/Level.h"
#include "hexmoor/messages/ChangeActiveState.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/ObjectCreated.h"

namespace Hx
{

GameStateManager_* GameStateManager_::instance = nullptr;

GameStateManager_::GameStateManager_()
{
    instance = this;
}

GameStateManager_::~GameStateManager_()
{
    // Covers a manager destroyed without VShutdown, whose subscriptions would otherwise point at a
    // dead object. The message system may already be gone by then.
    if (Message_System::Exists())
    {
        Message_System::GetInstance()->Unsubscribe(this, ObjectCreated::Id);
        Message_System::GetInstance()->Unsubscribe(this, QuitRequestId);
    }
    for (Level* level : levels)
        delete level;
    // A manager constructed later has taken over the pointer and must keep it.
    if (instance == this)
        instance = nullptr;
}

void GameStateManager_::RegisterLevel(Level* level, const std::string& name)
{
    if (!level)
        return;
    // "Menus:Race:Main" is registered as "Main", and a name without a colon is kept whole.
    const size_t colon = name.rfind(':');
    level->SetName(colon == std::string::npos ? name : name.substr(colon + 1));
    levels.push_back(level);
}

Level* GameStateManager_::FindLevel(const std::string& name) const
{
    // Registration order decides between equal names, so a later duplicate is never found.
    for (Level* level : levels)
        if (level->GetName() == name)
            return level;
    return nullptr;
}

Level* GameStateManager_::ChangeLevelTo(const std::string& name)
{
    // Looked up before "Quit" is tested, so a level registered under that name would be entered
    // instead of ending the game.
    Level* level = FindLevel(name);
    if (level)
        nextLevel = level;
    else if (name == "Quit")
        nextLevel = nullptr;
    else if (Level* fallback = FindLevel(fallbackLevel); fallback && nextLevel != fallback)
    {
        // A level that is not built yet must not leave the player on a level that has ended.
        Debug::Log(__FILE__, __LINE__, "Hx::GameStateManager_::ChangeLevelTo",
                   "No level [%s] is registered; going to [%s] instead.", name.c_str(),
                   fallbackLevel.c_str());
        // Repeating the failed request leaves nextLevel as it is and logs nothing more.
        nextLevel = fallback;
    }
    // Null also for "Quit" and for the fallback, so a null result does not mean that nothing was
    // requested.
    return level;
}

Level* GameStateManager_::ChangeLevelTo_toluaSupportVersion(const std::string& name)
{
    return instance ? instance->ChangeLevelTo(name) : nullptr;
}

void GameStateManager_::SetActiveState(int mode)
{
    ChangeActiveState message;
    message.newState = mode;
    message.previousState = activeMode;
    // Stored before sending, so a listener that calls GetCurrentMode already sees the new mode.
    // Going from 0 to 1 sends newState 1 and previousState 0.
    activeMode = mode;
    Message_System::GetInstance()->Send(&message);
    // Mode 0 clears the pause request, 1 and 2 set it, and -1 is announced without touching it.
    if (mode >= 0)
        if (Core* core = Core::GetInstance())
            core->SetPauseRequested(mode > 0);
}

void GameStateManager_::VReadConfig(ConfigFile& config)
{
    const std::string startingLevel =
        config.ReadString("StartingLevel", currentLevel ? currentLevel->GetName().c_str() : "");
    if (!startingLevel.empty())
        ChangeLevelTo(startingLevel);
}

void GameStateManager_::VInitialize()
{
    Message_System* messages = Message_System::GetInstance();
    messages->Subscribe(this, &GameStateManager_::OnQuitRequest, QuitRequestId);
    messages->Subscribe(this, &GameStateManager_::OnObjectCreated, ObjectCreated::Id);
}

void GameStateManager_::VShutdown()
{
    // Only from StateTransitionIn on has VLoad been run; in StateLoad the level is chosen but has
    // nothing to unload.
    if (currentLevel && state >= StateTransitionIn && state <= StateUnused)
    {
        currentLevel->VUnload();
        currentLevel->DestroyLevelObjects();
    }
    Message_System* messages = Message_System::GetInstance();
    messages->Unsubscribe(this, ObjectCreated::Id);
    messages->Unsubscribe(this, QuitRequestId);
}

void GameStateManager_::OnQuitRequest(IMessage*)
{
    nextLevel = nullptr;
}

void GameStateManager_::OnObjectCreated(IMessage* message)
{
    // Objects created while no level is current are not recorded, so no level will destroy them.
    if (message && message->GetType() == ObjectCreated::Id && currentLevel)
        currentLevel->AddGameObject(static_cast<ObjectCreated*>(message)->object);
}

void GameStateManager_::VUpdate(float dt)
{
    // With transitions that finish at once, the first call picks the level, the second loads it,
    // the third enters it and the fourth gives it its first VOnUpdate.
    switch (state)
    {
    case StatePick:
        // With nothing requested the state stays StatePick and the next call looks again.
        currentLevel = nextLevel;
        if (currentLevel)
            state = StateLoad;
        break;
    case StateLoad:
        Debug::Verbose("[level] entering %s", currentLevel->GetName().c_str());
        // currentLevel is already set here, so objects created while loading are recorded with
        // this level.
        currentLevel->VLoad();
        currentLevel->VInitialize();
        state = StateTransitionIn;
        break;
    case StateTransitionIn:
        if (currentLevel->VTransitionIn(dt) == 1)
        {
            currentLevel->VEnter();
            state = StateRunning;
        }
        break;
    case StateRunning:
        currentLevel->VOnUpdate(dt);
        // A step of exactly zero counts as paused. The level then gets real frame time instead, so
        // that a pause page can still move.
        if (dt != 0.0f)
            currentLevel->VRunningUpdate(dt);
        else
        {
            const Core* core = Core::GetInstance();
            currentLevel->VPausedUpdate(core ? static_cast<float>(core->GetSmoothedFrameTime()) : 0.0f);
        }
        // Tested after the updates, so a request made in them begins the exit in the same call.
        // Requesting the level that is already running does not restart it.
        if (nextLevel != currentLevel)
        {
            currentLevel->VBeginExit();
            state = StateTransitionOut;
        }
        break;
    case StateTransitionOut:
        if (currentLevel->VTransitionOut(dt) == 1)
        {
            currentLevel->VExit();
            currentLevel->VUnload();
            currentLevel->DestroyLevelObjects();
            // A level's screen texts end with it: a line held behind the pause page would
            // otherwise come back over the next level.
            if (IDebugDraw* draw = IDebugDraw::GetCurrent())
                draw->VClearScreenTexts();
            previousLevel = currentLevel;
            // nextLevel is read only now, so a request made during the transition still counts. If
            // it names the level being left, that level is loaded afresh.
            currentLevel = nextLevel;
            state = currentLevel ? StateLoad : StateQuit;
        }
        break;
    case StateQuit:
        if (Core* core = Core::GetInstance())
            core->SetQuit();
        // Back to picking, where a null nextLevel keeps the manager idle while the main loop ends.
        state = StatePick;
        break;
    default:
        break;
    }
}

} // namespace Hx
