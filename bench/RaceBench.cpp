// The race's costs. LoadFirstCampaignLevel: the campaign level's load (the level file, its
// blueprints, meshes and physics meshes, the car and the race set-up) from a fresh start, as a
// fraction of a 2 s budget. RaceFrame: one 1/60 s frame of the race with the gas held, split by
// system as the main loop's profile samples (the ones --verbose prints) split it, in
// microseconds; the frames are stepped as --fixed-step steps them, whose clock counts whole
// frames, so each system's update is timed here by the wall clock.
// The level is the first of the game's campaign set (content/LevelSets/campaign.xml).
#include "Silence.h"

#include "frontend/MenuManager_.h"
#include "game/RegisterLevelTypes.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "levels/AllLevelData.h"
#include "levels/BaseLevel.h"
#include "scripting/LuaState.h"
#include "tests/vehicle/CarSystems.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace
{

constexpr double LoadBudget = 2.0;

// The game's systems and level classes with the catalogue's first level current.
struct RaceSystems
{
    RaceSystems()
    {
        std::filesystem::current_path(TARVIC_SOURCE_DIR "/content");
        Silence quiet;
        core = Hx::Core::Create();
        core->UseFixedStep(60);
        const CarSystems systems(*core, lua);
        factory = systems.factory;
        states = systems.states;
        RegisterLevelTypes(*states);
        levels.LoadLevelSets();
        ready = levels.SetCurrentLevelSet("Campaign") && levels.SetCurrentLevelNumber(0);
    }
    ~RaceSystems()
    {
        Silence quiet;
        factory->DestroyAllGameObjects();
        core->ShutdownSystems();
        Hx::Core::Destroy();
    }

    std::string LevelFile() const
    {
        const Vo::LevelData* record = levels.GetCurrentLevelData();
        return record ? record->xmlFile : "none";
    }

    Debug::GlobalLogger logger;
    Hx::LuaState lua;
    bool ready = false;
    Vo::AllLevelData levels;
    MenuManager_ menus;
    Hx::Core* core = nullptr;
    Hx::Factory_* factory = nullptr;
    Hx::GameStateManager_* states = nullptr;
};

void LoadFirstCampaignLevel(benchmark::State& state)
{
    double total = 0.0;
    for (auto _ : state)
    {
        std::optional<RaceSystems> race;
        race.emplace();
        if (!race->ready)
        {
            state.SkipWithError("no first campaign level in content/LevelSets");
            return;
        }
        state.SetLabel(race->LevelFile());
        Hx::Level* level = race->states->FindLevel("CampaignLevel");
        double seconds = 0.0;
        {
            Silence quiet;
            const auto start = std::chrono::steady_clock::now();
            level->VLoad();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            level->VUnload();
        }
        race.reset();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["budget"] = benchmark::Counter(total / LoadBudget, benchmark::Counter::kAvgIterations);
}
BENCHMARK(LoadFirstCampaignLevel)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void RaceFrame(benchmark::State& state)
{
    RaceSystems race;
    if (!race.ready)
    {
        state.SkipWithError("no first campaign level in content/LevelSets");
        return;
    }
    race.states->ChangeLevelTo("CampaignLevel");
    Hx::Input_::HandleKey(Hx::key_W, true);
    {
        Silence quiet;
        for (int frame = 0; frame < 600; ++frame)
        {
            race.core->Update();
            const auto* level = dynamic_cast<Vo::BaseLevel*>(race.states->GetCurrentLevel());
            if (level && level->GetRaceState() == Vo::BaseLevel::RaceRacing)
                break;
        }
    }
    const auto* level = dynamic_cast<Vo::BaseLevel*>(race.states->GetCurrentLevel());
    if (!level || level->GetRaceState() != Vo::BaseLevel::RaceRacing)
    {
        state.SkipWithError("the race did not start");
        return;
    }
    state.SetLabel(race.LevelFile());
    std::map<std::string, double> bySystem;
    for (auto _ : state)
        for (Hx::ISystem* system : race.core->GetSystems())
        {
            const auto start = std::chrono::steady_clock::now();
            system->VUpdate(1.0f / 60.0f);
            bySystem[system->VName()] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    for (const auto& [system, seconds] : bySystem)
        state.counters[system + "_us"] = benchmark::Counter(seconds * 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(RaceFrame)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
