#pragma once
#include "levels/BaseLevel.h"

namespace Vo
{

// The stunt mode: no finish to race to, but a fixed time (the player's stunt-duration choice)
// to score trick points. The HUD counts the time down in whole seconds, the announcer calls
// the last ten seconds, and at the time-out the car coasts until it stalls or crashes; then
// the run ends as a real finish and its results are shown.
class StuntLevel : public BaseLevel
{
public:
    static constexpr int CueCount = 13;

    // The limit of the player's stunt-duration choice (seconds).
    static float TimeLimit();

    void RaceFinish(bool real) override;
    void PostBaseLevelLoad() override;
    int PostBaseLevelEnter() override;
    void OnUpdate_PostBaseLevel(float dt) override;
    int IsReadyToExit_PostBaseLevel() override;
    virtual void DisplayResults(bool real);

    float GetTimeLeft() const { return timeLeft; }

private:
    void PlayCues();

    float timeLeft = 0.0f;
    float warningDuration = 0.0f;
    int finishConfirmed = 0;
    bool cuePlayed[CueCount] = {};
};

} // namespace Vo
