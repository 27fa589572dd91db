#pragma once
#include "levels/BaseLevel.h"

namespace Vo
{

// A level without checkpoint respawns: a wreck restarts the whole run through the level
// restarter, and the failed attempts are replayed after the finish.
class ChallengeLevel : public BaseLevel
{
public:
    // The car's message, half a second after a wreck without respawn.
    static constexpr int CarOutMessageId = 35;

    void PostBaseLevelLoad() override;
    int PostBaseLevelEnter() override;
    void PreBaseLevelExit() override;
    void OnUpdate_PostBaseLevel(float dt) override;
    int IsReadyToExit_PostBaseLevel() override;

    void OnCarOut(Hx::IMessage* message);

private:
    bool restartRequested = false;
    // Cleared when the run ends in a wreck: the restart then keeps it as a failed run, so the
    // attempts collect until the finish replays them all.
    bool clearFailedRunsOnExit = true;
};

} // namespace Vo
