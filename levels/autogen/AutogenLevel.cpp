/*
 * Races on a track made by the generator that the level editor placement supplies, instead of one
 * from a level file. Loading lays the track first and sets up the race only if the track got its
 * finish; otherwise the game goes back to the main menu. The intro and countdown hand over to the
 * base level's short countdown, and the update turns the end of the race into a fade and then the
 * main menu.
 */
#include "levels/autogen/AutogenLevel.h"

#include "gamecore/ILevelEditorPlacement.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "levels/LevelVariable.h"
#include "levels/autogen/LevelAutogen.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

namespace Vo
{
namespace
{

// Lays the generator's track; false when it makes no track to race.
bool LayTrack(LevelAutogen& track)
{
    // A seed other than 0 means the generator already has a track to repeat, so its own seed and
    // length stand and the file is not read.
    if (track.GetSeed() == 0)
    {
        Hx::ConfigFile tarvicIni("tarvic");
        tarvicIni.SetSection("Autogen");
        track.SetSeed(static_cast<uint32_t>(tarvicIni.ReadInt("Seed", 0)));
        // A missing Length keeps the generator's own; a Length of 2 becomes 3 and 500 becomes 100.
        track.lengthToGenerate = std::clamp(tarvicIni.ReadInt("Length", track.lengthToGenerate), 3, 100);
    }
    // The level's objects went with the last level; the same seed lays the same track again.
    track.LayTrack();
    // Logged after laying, because a seed of 0 is replaced by a drawn one during LayTrack.
    Debug::Verbose("[autogen] seed %u: %zu chunks", track.GetSeed(), track.GetPlacedChunks().size());
    std::istringstream layout(track.DescribeLayout());
    for (std::string line; std::getline(layout, line);)
        Debug::Verbose("[autogen] %s", line.c_str());
    return track.HasFinish();
}

} // namespace

void AutogenLevel::UpdateIntro(float)
{
    StartShortCountdown();
}

void AutogenLevel::UpdateCountdown(float dt)
{
    UpdateShortCountdown(dt);
}

void AutogenLevel::PreBaseLevelLoad()
{
    ghostsEnabled = false;
    AutogenDifficulty.Fetch();
}

void AutogenLevel::PostBaseLevelLoad()
{
    ILevelEditorPlacement* editor = ILevelEditorPlacement::GetInstance();
    if (editor)
        editor->VRebuildLevelEditorBar();
    LevelAutogen* track = editor ? editor->VGetTrackGenerator() : nullptr;
    if (!track || !LayTrack(*track))
    {
        std::printf("The chunk catalogue cannot make a track; back to the main menu.\n");
        if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
            states->ChangeLevelTo("MainMenuLevel");
        return;
    }
    SetUpRace();
}

void AutogenLevel::OnUpdate_PostBaseLevel(float)
{
    // Skips the finished and results states, so no results screen holds the level before the fade.
    if (raceState == RaceFinished || raceState == RaceResultsShown)
        raceState = RaceFadingOut;
    if (raceState == RaceFadingOut && stateTimer > 4.0)
        if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
            states->ChangeLevelTo("MainMenuLevel");
}

} // namespace Vo
