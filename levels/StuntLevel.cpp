#include "levels/StuntLevel.h"

#include "audio/AudioLogic.h"
#include "audio/GhostEngine_.h"
#include "gamecore/IGameMenus.h"
#include "gamecore/IPlayerProfile.h"
#include "gamecore/IScoreStore.h"
#include "gamecore/ScoreCategory.h"
#include "gamecore/ScoreSet.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/messages/LevelFinishedMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"
#include "levels/LevelVariable.h"
#include "levels/ReplayManager_.h"
#include "vehicle/CarLogic.h"

#include <iterator>

namespace Vo
{

namespace
{

constexpr Snd::EventId FinishAnnouncer = 0x6AEAAF3B;

// The announcer's calls of the time left: each plays once per run, when the time first drops
// below its threshold; the long ones only in runs longer than they announce.
struct Cue
{
    float threshold;
    float longerThan;
    Snd::EventId event;
};

constexpr Cue Cues[StuntLevel::CueCount] = {
    {301.0f, 300.0f, 0xA120F97E}, {61.0f, 60.0f, 0xB83AAE6D}, {31.0f, 30.0f, 0xFBE5B20A},
    {11.0f, 0.0f, 0xBDE0C9F5},    {10.0f, 0.0f, 0x69BE7E4F},  {9.0f, 0.0f, 0x69BE7E4E},
    {8.0f, 0.0f, 0x69BE7E41},     {7.0f, 0.0f, 0x69BE7E40},   {6.0f, 0.0f, 0x69BE7E43},
    {5.0f, 0.0f, 0x69BE7E42},     {4.0f, 0.0f, 0x69BE7E45},   {3.0f, 0.0f, 0x69BE7E44},
    {2.0f, 0.0f, 0x69BE7E47},
};
static_assert(std::size(Cues) == StuntLevel::CueCount);

// At the time-out the run ends once the time left is this small.
constexpr float TimeOut = 0.8f;
constexpr double FadeToMenu = 4.0;

CarLogic* CarOf(Hx::GameObject* object)
{
    return object ? static_cast<CarLogic*>(object->GetComponent(CarLogic::ComponentId)) : nullptr;
}

} // namespace

float StuntLevel::TimeLimit()
{
    const IPlayerProfile* player = IPlayerProfile::GetInstance();
    return IPlayerProfile::GetStuntDuration(player ? player->GetStuntDurationChoice() : 1);
}

void StuntLevel::PostBaseLevelLoad()
{
    finishConfirmed = 0;
    timeLeft = hudTime = TimeLimit();
    showHundredths = false;
    // The run's own length: the five-minute, one-minute and thirty-second calls are heard in
    // every run long enough to have them.
    warningDuration = timeLeft;
}

int StuntLevel::PostBaseLevelEnter()
{
    Debug::Verbose("StuntLevel> PostBaseLevelEnter()");
    ApplyRumbleSetting();
    std::fill(std::begin(cuePlayed), std::end(cuePlayed), false);
    return 1;
}

void StuntLevel::PlayCues()
{
    for (int i = 0; i < CueCount; ++i)
    {
        const Cue& cue = Cues[i];
        if (cuePlayed[i] || timeLeft >= cue.threshold || warningDuration <= cue.longerThan)
            continue;
        cuePlayed[i] = true;
        Hx::GhostEngine_::GetInstance()->PostEvent(cue.event, Hx::GhostEngine_::DefaultObject);
        Debug::Verbose("[level] stunt cue 0x%08X at %.2f s left", cue.event, timeLeft);
    }
}

void StuntLevel::OnUpdate_PostBaseLevel(float dt)
{
    if (raceState == RaceRacing)
    {
        if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationPlay)
        {
            timeLeft -= dt;
            PlayCues();
        }
        // The race's own frame has just put its clock there, paused or not.
        hudTime = timeLeft;
    }

    if (raceState == RaceRacing && timeLeft <= TimeOut)
    {
        LevelFinishedMessage timeUp(false);
        Hx::Message_System::GetInstance()->Send(&timeUp);
        // The car coasts: no wings, no more driving, its stall timers from zero.
        if (CarLogic* logic = CarOf(G::Factory->GetGameObject("Car")))
            logic->EndRun();
    }

    if (raceState == RaceWaiting && finishConfirmed == 0)
    {
        const CarLogic* logic = CarOf(G::Factory->GetGameObject("Car"));
        if (!logic || logic->IsRunStalled())
        {
            finishConfirmed = 1;
            RunRaceStateChunk(3);
            RaceFinish(true);
        }
    }

    if (raceState == RaceFadingOut && stateTimer > FadeToMenu)
    {
        if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
            states->ChangeLevelTo("MainMenuLevel");
        raceState = RaceWaiting;
    }

    if (raceState == RaceResultsShown)
        ShowFailedRuns();
}

int StuntLevel::IsReadyToExit_PostBaseLevel()
{
    if (ReplayManager_* replays = ReplayManager_::GetInstance())
        replays->ClearFailedReplays();
    return 1;
}

// Replaces the race's finish: the time-out only starts the coasting (state 8); the real
// finish, after it or at a finish marker, shows the results at once.
void StuntLevel::RaceFinish(bool real)
{
    if (IGameMenus* menus = IGameMenus::GetInstance())
        menus->SetPauseBlocked(true);
    if (real)
    {
        if (raceState == RaceFinished || raceState == RaceResultsShown)
            return;
        raceClock = 0.0;
        raceState = RaceResultsShown;
        stateTimer = 0.0;
        finishConfirmed = 1;
        Debug::Verbose("[level] the stunt run is over");
        if (recordReplay)
            if (ReplayManager_* replays = ReplayManager_::GetInstance())
                replays->StopRecording();
        SendCarToEndTunnel(false);
        TakeCameraPose(introCamera, chaseCamera, true);
        if (AudioLogic* audio = AudioLogic::GetInstance())
            audio->QueueAnnouncer(FinishAnnouncer, 0.0f, Hx::Vec4(), nullptr);
        DisplayResults(true);
        if (recordReplay)
            if (IScoreStore* scores = IScoreStore::GetInstance())
                scores->StoreLocalGhost();
    }
    else
    {
        if (raceState == RaceWaiting)
            return;
        raceState = RaceWaiting;
        raceClock = 0.0;
        finishConfirmed = 0;
        stateTimer = 0.0;
        Debug::Verbose("[level] stunt time is up: the car coasts");
    }
    if (AllLevelData* levels = AllLevelData::GetInstance())
        levels->UnlockNextLevel();
}

void StuntLevel::DisplayResults(bool real)
{
    const float duration = TimeLimit();
    IScoreStore* scores = IScoreStore::GetInstance();
    int rank = scores ? scores->ComputeLocalRank(duration) : -1;
    Debug::Log(__FILE__, __LINE__, "StuntLevel", "StuntLevel> Local Ranking is %d", rank);
    const int category = scores ? scores->GetGhostCategory() : ScoreCategory_Local;
    if (scores && real)
    {
        scores->SetCurrentResult(rank, duration);
        rank = scores->GetCurrentResultRank(category);
    }
    if (scores && category != ScoreCategory_Local)
    {
        // The place the run would take in that table; the stored table stays as it is. Without
        // a table of that category there is no place to show.
        const AllLevelData* levels = AllLevelData::GetInstance();
        const ScoreSet* stored =
            levels ? scores->GetScoreSet(levels->GetCurrentLevelFile(), category, false) : nullptr;
        ScoreSet copy = stored ? *stored : ScoreSet();
        rank = stored ? copy.InsertScore(scores->GetCurrentResult()) : -1;
    }

    Hx::GameObject* player = G::Factory->GetGameObject("Car");
    const CarLogic* logic = CarOf(player);
    if (logic && logic->GetTricks())
    {
        SetHudVisible(false);
        Hx::Input_::PauseRumble(true, 0);
        if (IGameMenus* menus = IGameMenus::GetInstance())
        {
            if (real)
            {
                IsRealFinish.Set("1");
                menus->CreateNameEntryMenu();
            }
            else
                menus->CreateResultsMenu(category, rank, false);
        }
    }
    resultsShown = true;
}

} // namespace Vo
