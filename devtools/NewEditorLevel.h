#pragma once
#include "levels/BaseLevel.h"

namespace Vo
{

// The race on what the level editor has open: no level file of its own, no intro and a countdown
// that starts the race at once. Its finish shows the time and wrecks the car, so the run goes on
// until a restart.
class NewEditorLevel : public BaseLevel
{
public:
    void RaceFinish(bool real) override;
    bool LoadsLevelFile() override { return false; }
    void PreBaseLevelLoad() override;
    void PostBaseLevelLoad() override;
    int PostBaseLevelEnter() override;
    void UpdateIntro(float dt) override;
    void UpdateCountdown(float dt) override;
    int IsReadyToExit_PostBaseLevel() override;
};

} // namespace Vo
