/*
 * Runs a level where a wreck restarts the whole run. The car's message only sets a flag; the next
 * update sends the restart, and the exit that follows saves the failed run, whereas an exit
 * without a wreck clears the collected ones.
 */
#include "levels/ChallengeLevel.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/RestartHxLevelMessage.h"
#include "levels/ReplayManager_.h"
#include "vehicle/CarLogic.h"

namespace Vo
{

void ChallengeLevel::PostBaseLevelLoad()
{
    if (CarLogic* logic = GetCarLogic())
        logic->respawnAllowed = false;
}

int ChallengeLevel::PostBaseLevelEnter()
{
    // Entering is called every frame until it returns 1: subscribe once.
    Hx::Message_System* messages = Hx::Message_System::GetInstance();
    messages->Unsubscribe(this, CarOutMessageId);
    messages->Subscribe(this, &ChallengeLevel::OnCarOut, CarOutMessageId);
    restartRequested = false;
    clearFailedRunsOnExit = true;
    return 1;
}

// An unload without the exit (the game closed during the run) must not leave the level
// subscribed: the core deletes it after.
void ChallengeLevel::PreBaseLevelExit()
{
    Hx::Message_System::GetInstance()->Unsubscribe(this, CarOutMessageId);
}

void ChallengeLevel::OnCarOut(Hx::IMessage*)
{
    // Only noted here, so the restart is sent from the update and not from inside this message's
    // delivery.
    restartRequested = true;
    countdownEffects = false;
}

void ChallengeLevel::OnUpdate_PostBaseLevel(float)
{
    if (restartRequested)
    {
        Debug::Verbose("[level] the car is out: the challenge starts again");
        Hx::IMessage restart(RestartHxLevelMessage::Id);
        Hx::Message_System::GetInstance()->Send(&restart);
        // Cleared after the send, so one wreck asks for one restart.
        restartRequested = false;
        // Makes the exit save this run instead of clearing the list; PostBaseLevelEnter sets it
        // back to true.
        clearFailedRunsOnExit = false;
    }
    if (raceState == RaceResultsShown)
        ShowFailedRuns();
    else if (raceState == RaceFadingOut && stateTimer > 4.0)
        LeaveAfterResults();
}

int ChallengeLevel::IsReadyToExit_PostBaseLevel()
{
    if (ReplayManager_* replays = ReplayManager_::GetInstance())
    {
        if (clearFailedRunsOnExit)
            replays->ClearFailedReplays();
        else
            replays->SaveFailedRun();
    }
    Hx::Message_System::GetInstance()->Unsubscribe(this, CarOutMessageId);
    return 1;
}

} // namespace Vo
