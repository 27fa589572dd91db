#pragma once
#include "levels/BaseLevel.h"

namespace Vo
{

// A race on a generated track: the level editor's track generator lays the track of its seed
// and length around the race (before it ever laid one, tarvic.ini's [Autogen] Seed and Length;
// seed 0: a new seed, kept, so a restart races the same track, and a track generated on the
// editor's bar is the one the next start races); a catalogue that cannot make a track says so
// and the game returns to the main menu.
// The car drives out of the start tunnel at once and the race starts on the first frame that
// moves, without the countdown's titles, numbers and sounds. After the finish it fades to the
// main menu.
class AutogenLevel : public BaseLevel
{
public:
    bool LoadsLevelFile() override { return false; }
    void UpdateIntro(float dt) override;
    void UpdateCountdown(float dt) override;
    void PreBaseLevelLoad() override;
    void PostBaseLevelLoad() override;
    void OnUpdate_PostBaseLevel(float dt) override;
};

} // namespace Vo
