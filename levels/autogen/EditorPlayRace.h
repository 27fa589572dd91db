#pragma once
#include "levels/BaseLevel.h"

namespace Vo
{

// The race of a generated track: no level file, the car drives out of the start tunnel at once
// and the race starts on the first frame that moves, without the countdown's titles, numbers and
// sounds.
class EditorPlayRace : public BaseLevel
{
public:
    bool LoadsLevelFile() override { return false; }
    void UpdateIntro(float dt) override;
    void UpdateCountdown(float dt) override;
};

} // namespace Vo
