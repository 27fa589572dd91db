/*
 * Runs the tutorial on top of the base level's race and decides where the player goes afterwards.
 * Both the race finish and an accepted menu code put raceState into RaceFadingOut; the update then
 * waits for stateTimer to pass 4.0 and asks the game state manager for the next level. When asked
 * whether it may exit, the level posts the prompts' stop events and agrees.
 */
#include "levels/TutorialLevel.h"

#include "audio/AudioLogic.h"
#include "audio/GhostEngine_.h"
#include "gamecore/IAchievementBanner.h"
#include "gamecore/IPlayerFeedback.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/messages/MenuButtonUsedMessage.h"
#include "levels/AllLevelData.h"
#include "levels/LevelVariable.h"
#include "levels/TutorialPromptStops.h"

namespace Vo
{

namespace
{

constexpr Snd::EventId TutorialFinishAnnouncer = 0x78BF841D;
constexpr int TutorialAchievement = 31;

} // namespace

void TutorialLevel::PreBaseLevelLoad()
{
    ghostsEnabled = false;
}

void TutorialLevel::PostBaseLevelLoad()
{
    showTimer = false;
}

int TutorialLevel::PostBaseLevelEnter()
{
    Debug::Verbose("TutorialLevel> PostBaseLevelEnter()");
    // The tutorial's prompts hold the top middle: pop-ups go to the right of them.
    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    if (IAchievementBanner* display = IAchievementBanner::find(); display && graphics)
    {
        const float* size = graphics->backBufferSize;
        // The offset scales with the back buffer: at 1280 by 720 it is 256 across and -108 in
        // height.
        display->PushOffset(Hx::Vec3(0.2f * size[0], -0.15f * size[1], 0.0f));
    }
    return 1;
}

void TutorialLevel::OnRaceFinish_PostBaseLevel(bool)
{
    raceState = RaceFadingOut;
    if (AudioLogic* audio = AudioLogic::GetInstance())
        audio->QueueAnnouncer(TutorialFinishAnnouncer, 0.0f, Hx::Vec4(), nullptr);
    if (IPlayerFeedback* feedback = IPlayerFeedback::GetInstance())
        feedback->AwardAchievement(TutorialAchievement);
}

void TutorialLevel::OnMenuButtonUsed_PostBaseLevel(Hx::IMessage* message)
{
    const auto* used = dynamic_cast<MenuButtonUsedMessage*>(message);
    // A message of another type makes the cast null and is ignored, as are codes outside 33 to 35.
    if (!used || used->code < 33 || used->code > 35)
        return;
    Debug::Verbose("TutorialLevel> OnDifficultySelected");
    // Starts the fade part way: 1.5 is left before the update's limit of 4.0, so a menu choice
    // leaves sooner than a fade counted from zero.
    stateTimer = 2.5;
    raceState = RaceFadingOut;
}

void TutorialLevel::OnUpdate_PostBaseLevel(float)
{
    Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance();
    if (raceState != RaceFadingOut || stateTimer <= 4.0 || !states)
        return;
    AllLevelData* levels = AllLevelData::GetInstance();
    if (InStoryMode.GetInt() != 0)
    {
        states->ChangeLevelTo("CampaignIntroLevel");
        // Leaving RaceFadingOut makes later updates return at the first test, so the change is not
        // requested again.
        raceState = RaceWaiting;
    }
    else if (!levels || levels->IsLastLevelInSet())
        states->ChangeLevelTo("MainMenuLevel");
    else
    {
        levels->StartNextLevel();
        // Read after StartNextLevel, so that the restarter is given the type of the level to come;
        // without level data, type 0 is named.
        const LevelData* next = levels->GetCurrentLevelData();
        RestarterDestination.Set(AllLevelData::GetLevelTypeName(next ? next->levelType : 0));
        states->ChangeLevelTo("LevelRestarterLevel");
    }
}

int TutorialLevel::IsReadyToExit_PostBaseLevel()
{
    for (const Snd::EventId event : TutorialPromptStops)
        Hx::GhostEngine_::GetInstance()->PostEvent(event, Hx::GhostEngine_::DefaultObject);
    return 1;
}

} // namespace Vo
