#include "levels/autogen/AutogenLevel.h"

#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "levels/LevelVariable.h"
#include "levels/autogen/ChunkDatabase.h"
#include "levels/autogen/LevelAutogen.h"
#include "levels/autogen/LevelChunk.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

namespace Vo
{

AutogenLevel::AutogenLevel() = default;
AutogenLevel::~AutogenLevel() = default;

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

LevelAutogen& AutogenLevel::GetGenerator()
{
    if (!generator)
    {
        catalogue = std::make_unique<ChunkDatabase>();
        catalogue->LoadChunkManifest();
        generator = std::make_unique<LevelAutogen>(catalogue.get());
        Hx::ConfigFile tarvicIni("tarvic");
        tarvicIni.SetSection("Autogen");
        generator->SetSeed(static_cast<uint32_t>(tarvicIni.ReadInt("Seed", 0)));
        generator->lengthToGenerate =
            std::clamp(tarvicIni.ReadInt("Length", generator->lengthToGenerate), 3, 100);
    }
    return *generator;
}

bool AutogenLevel::GenerateTrack()
{
    LevelAutogen& track = GetGenerator();
    // The level's objects went with the last level; the same seed lays the same track again.
    track.GenerateLevel();
    track.GenerateTrack();
    Debug::Verbose("[autogen] seed %u: %zu chunks", track.GetSeed(), track.GetPlacedChunks().size());
    std::istringstream layout(track.DescribeLayout());
    for (std::string line; std::getline(layout, line);)
        Debug::Verbose("[autogen] %s", line.c_str());
    return track.HasFinish();
}

void AutogenLevel::PostBaseLevelLoad()
{
    if (!GenerateTrack())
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
    if (raceState == RaceFinished || raceState == RaceResultsShown)
        raceState = RaceFadingOut;
    if (raceState == RaceFadingOut && stateTimer > 4.0)
        if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
            states->ChangeLevelTo("MainMenuLevel");
}

} // namespace Vo
