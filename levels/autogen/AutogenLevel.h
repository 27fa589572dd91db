#pragma once
#include "levels/BaseLevel.h"

#include <memory>

namespace Vo
{

class ChunkDatabase;
class LevelAutogen;

// A race on a generated track, built from the chunk catalogue with the seed and length of
// tarvic.ini's [Autogen] Seed and Length (seed 0: a new seed, kept for a restart, so a restart
// races the same track); a catalogue that cannot make a track says so and the game returns to
// the main menu.
// The car drives out of the start tunnel at once and the race starts on the first frame that
// moves, without the countdown's titles, numbers and sounds. After the finish it fades to the
// main menu.
class AutogenLevel : public BaseLevel
{
public:
    AutogenLevel();
    ~AutogenLevel() override;

    bool LoadsLevelFile() override { return false; }
    void UpdateIntro(float dt) override;
    void UpdateCountdown(float dt) override;
    void PreBaseLevelLoad() override;
    void PostBaseLevelLoad() override;
    void OnUpdate_PostBaseLevel(float dt) override;

    // The generator of the next load, made with the catalogue and tarvic.ini's settings when
    // first asked for (the catalogue is read once).
    LevelAutogen& GetGenerator();

private:
    // False when the catalogue makes no track to race.
    bool GenerateTrack();

    std::unique_ptr<ChunkDatabase> catalogue;
    std::unique_ptr<LevelAutogen> generator;
};

} // namespace Vo
