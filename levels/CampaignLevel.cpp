/*
 * Runs the after-race part of an ordinary level: failed runs are shown once the race is finished,
 * the level is left when stateTimer passes 4.0 in the fade-out, and the exit clears the failed
 * replays.
 */
#include "levels/CampaignLevel.h"

#include "hexmoor/core/Debug.h"
#include "levels/ReplayManager_.h"

namespace Vo
{

int CampaignLevel::PostBaseLevelEnter()
{
    Debug::Verbose("CampaignLevel> PostBaseLevelEnter()");
    return 1;
}

void CampaignLevel::OnUpdate_PostBaseLevel(float)
{
    if (raceState == RaceFinished || raceState == RaceResultsShown)
        ShowFailedRuns();
    else if (raceState == RaceFadingOut && stateTimer > 4.0)
        LeaveAfterResults();
}

int CampaignLevel::IsReadyToExit_PostBaseLevel()
{
    if (ReplayManager_* replays = ReplayManager_::GetInstance())
        replays->ClearFailedReplays();
    return 1;
}

} // namespace Vo
