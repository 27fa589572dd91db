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
    void OnUpdate_PostBaseLevel(float dt) override;
    int IsReadyToExit_PostBaseLevel() override;

    void OnCarOut(Hx::IMessage* message);

private:
    bool restartRequested = false;
};

} // namespace Vo
