#pragma once
#include "gameplay/cameras/DebugCameraSwitch.h"
#include "hexmoor/levels/Level.h"
#include "hexmoor/objects/GameObjectHandle.h"

#include <set>
#include <string>
#include <vector>

class CarLogic;

namespace Hx
{
class IMessage;
class LuaState;
} // namespace Hx

namespace Vo
{

// The race shared by every racing mode: it loads the current level record's file, creates the
// player's car ("Car") and the intro camera, fades the level title in and out while the intro
// camera circles the intro car and the countdown runs, starts the race clock once the car is
// out of the start tunnel, pauses on "Pause", restarts through the level restarter and hands
// the finish to RaceFinish. Modes change the flow only through the hooks after VPausedUpdate.
class BaseLevel : public Hx::Level
{
public:
    enum RaceState : int
    {
        RaceIntro = 0,
        RaceCountdown = 1,
        RaceRacing = 2,
        RaceFinished = 3,
        RaceResultsShown = 4,
        RaceFadingOut = 5,
        RaceRestarting = 6,
        RaceWaiting = 8,
    };

    BaseLevel();
    ~BaseLevel() override;

    void VLoad() override;
    void VUnload() override;
    int VTransitionIn(float dt) override;
    int VTransitionOut(float dt) override;
    void VExit() override {}
    void VOnUpdate(float dt) override;
    void VRunningUpdate(float dt) override;
    void VPausedUpdate(float frameTime) override;

    virtual void StartCountdown();
    virtual void RaceStart();
    virtual void RaceFinish(bool real);
    virtual bool LoadsLevelFile() { return true; }
    virtual void PreBaseLevelLoad() {}
    virtual void PostBaseLevelLoad() {}
    virtual void PreBaseLevelExit() {}
    virtual int PostBaseLevelEnter() { return 1; }
    virtual void UpdateIntro(float dt);
    virtual void UpdateCountdown(float dt);
    virtual void OnUpdate_PostBaseLevel(float dt) {}
    virtual int IsReadyToExit_PostBaseLevel() { return 1; }
    virtual void OnPause_PostBaseLevel(float frameTime) {}
    virtual void OnUnpause_PostBaseLevel(float dt) {}
    virtual void OnRaceFinish_PostBaseLevel(bool real) {}
    virtual void OnMenuButtonUsed_PostBaseLevel(Hx::IMessage* message) {}

    void SetUpRace();
    void SetHudVisible(bool visible);
    void SendCarToEndTunnel(bool toTunnel);

    void OnLevelFinished(Hx::IMessage* message);
    void OnRestartLevel(Hx::IMessage* message);
    void OnDisplayResults(Hx::IMessage* message);
    void OnMenuButtonUsed(Hx::IMessage* message);
    void OnTrickComplete(Hx::IMessage* message);
    // While the editor is enabled, runs a dropped Lua file, makes a dropped mesh a blueprint
    // and places the object named after a dropped icon at the editor's cursor.
    void doFileDrop(Hx::IMessage* message);

    int GetRaceState() const { return raceState; }
    double GetRaceClock() const { return raceClock; }
    float GetFinishTime() const { return finishTime; }
    CarLogic* GetCarLogic() const;

protected:
    // The countdown's camera orbit about the intro car, and the car parked above it meanwhile.
    void OrbitIntroCamera();
    void ParkCarAboveIntroCar();
    void SetFade(float brightness);
    // After the fade of state 5: the next level of the set through the restarter (under
    // this level's name), the outro after the last level of a story, or the main menu.
    void LeaveAfterResults();
    // Once per load: the failed-run camera replays the failed attempts.
    void ShowFailedRuns();
    // The target camera object takes the source's pose, at rest; its camera becomes current
    // when asked.
    static void TakeCameraPose(const Hx::GameObjectHandle& target, const Hx::GameObjectHandle& source,
                               bool activate);
    // The level file's tunnels, HUD pieces and the like answer to their blueprints' names.
    static void NameLevelObjects();
    // Mirrors the race state for scripts ("current_race_state").
    static void RunRaceStateChunk(int state);
    // The rumble switch follows the player's setting and the first pad may shake again.
    static void ApplyRumbleSetting();
    // The short countdown of levels raced on generated or editor content: no intro camera
    // flight; the car leaves the start tunnel at once and the race starts as the countdown runs.
    void StartShortCountdown();
    void UpdateShortCountdown(float dt);

    float levelTime = 0.0f;
    int raceState = RaceIntro;
    int previousRaceState = RaceIntro;
    double raceClock = 0.0;
    double stateTimer = 0.0;
    bool recordReplay = false;
    bool ghostsEnabled = false;
    // A finish ranks the run, keeps its ghost and unlocks the next level of the set; a level
    // that is no record of the catalogue (the credits) leaves them alone.
    bool keepsScores = true;
    Hx::LuaState* scriptState = nullptr;
    Hx::GameObjectHandle car;
    Hx::GameObjectHandle chaseCamera;
    DebugCameraSwitch debugCamera;
    Hx::GameObjectHandle introCar;
    Hx::GameObjectHandle introCamera;
    std::vector<Hx::GameObjectHandle> hudObjects;
    Hx::GameObjectHandle trickDescriptionText;
    Hx::GameObjectHandle trickScoreText;
    Hx::GameObjectHandle achievementDisplay;
    bool showTimer = true;
    bool showHundredths = true;
    float hudTime = 0.0f;
    bool showTrickHud = true;
    bool countdownEffects = true;
    bool finishWasReal = false;
    float finishTime = 50000.0f;
    bool resultsShown = false;
    bool showLevelTitle = true;
    Hx::GameObjectHandle levelTitleText;
    Hx::GameObjectHandle wingsDisabledText;
    int music = 1;
    bool failedRunsPending = false;
    bool musicStarted = false;
    float smoothedFrameTime = 0.0f;
    bool hudRunning = true;
    bool hudPaused = false;
    bool enterDone = false;
    bool exitDone = false;

private:
    // The live object of that name; a missing one is reported once per load.
    Hx::GameObject* FindNamed(const char* name);
    // A new object of that blueprint, initialised and named after it when asked; a missing
    // blueprint is reported once per load.
    Hx::GameObject* CreateNamed(const char* blueprint, bool registerName);
    void LoadGhosts();
    void CreatePlayerCar();
    void CreateLevelTitle();
    Hx::GameObject* CreateHudText();
    int EnterOnce();
    void UpdateTrickHud();
    void CountTimePlayed(float dt);
    void UpdateRaceTimeHud();
    void UpdateTitleFade(Hx::GameObjectHandle& text);
    void CreateCountdownObject(const char* name);
    // The developer keys, at three points of the frame; the second group's true ends it.
    void RunDevKeysGroup1();
    bool RunDevKeysGroup2();
    void RunDevKeysGroup3();
    void UpdatePause();
    void Pause();
    void Resume(bool fromToggle);
    void RestartNow();
    bool ShowHud() const;

    // "PlayCountdown" of tarvic.ini: without it the race starts once the intro car is out of
    // the start tunnel.
    bool playCountdown = true;
    bool altHeldLastFrame = false;
    std::set<std::string> reportedMissing;
};

} // namespace Vo
