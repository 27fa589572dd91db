#include "levels/FailedReplayCar.h"

#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/ReplayLoadedFile.h"
#include "levels/ReplayManager_.h"
#include "levels/ReplayPlayer.h"

namespace Vo
{

void FailedReplayCar::VInitialize(int)
{
    auto* player =
        owner ? static_cast<ReplayPlayer*>(owner->GetComponent(ReplayPlayer::ComponentId)) : nullptr;
    if (!player)
    {
        Hx::ShowErrorBox(__FILE__, __LINE__, "ReplayPlayer Component Not found");
        return;
    }
    // A ghost file may name the failed-run car too: only a failed run's car is registered.
    if (ReplayManager_* replays = ReplayManager_::GetInstance(); replays && player->kind == ReplayFailedRun)
        replays->SetFailedReplayCar(owner, player->replayIndex);
}

} // namespace Vo
