// The race's costs. LoadLevel: each of the game's levels loaded (the level file, its
// blueprints, meshes and physics meshes, the car and the race set-up) from a fresh start, as a
// fraction of a 2 s budget. RaceFrame: one 1/60 s frame of the race with the gas held, split by
// system as the main loop's profile samples (the ones --verbose prints) split it, in
// microseconds; the frames are stepped as --fixed-step steps them, whose clock counts whole
// frames, so each system's update is timed here by the wall clock; "budget" is the whole frame
// as a fraction of the 16.7 ms frame budget. The race frame is taken in
// the first campaign level and in the challenge, the level with the most hazards.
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
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace
{

constexpr double LoadBudget = 2.0;
constexpr double FrameBudget = 0.0167;

// A level of the game's catalogue (content/LevelSets/) and the level class that plays it.
struct CatalogueLevel
{
    const char* set;
    int number;
    const char* levelClass;
};

const CatalogueLevel Catalogue[] = {
    {"Tutorial", 0, "TutorialLevel"}, {"Campaign", 0, "CampaignLevel"},    {"Campaign", 1, "CampaignLevel"},
    {"Campaign", 2, "CampaignLevel"}, {"Challenges", 0, "ChallengeLevel"}, {"Stunt Mode", 0, "StuntLevel"},
};
constexpr int FirstCampaignLevel = 1;
constexpr int Challenge = 4;

// The game's systems and level classes with one level of the catalogue current.
struct RaceSystems
{
    explicit RaceSystems(const CatalogueLevel& level)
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
        ready = levels.SetCurrentLevelSet(level.set) && levels.SetCurrentLevelNumber(level.number);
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

void LoadLevel(benchmark::State& state)
{
    const CatalogueLevel& played = Catalogue[state.range(0)];
    double total = 0.0;
    for (auto _ : state)
    {
        std::optional<RaceSystems> race;
        race.emplace(played);
        if (!race->ready)
        {
            state.SkipWithError("the level is not in content/LevelSets");
            return;
        }
        state.SetLabel(race->LevelFile());
        Hx::Level* level = race->states->FindLevel(played.levelClass);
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
BENCHMARK(LoadLevel)
    ->DenseRange(0, static_cast<int>(std::size(Catalogue)) - 1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void RaceFrame(benchmark::State& state)
{
    const CatalogueLevel& played = Catalogue[state.range(0)];
    RaceSystems race(played);
    if (!race.ready)
    {
        state.SkipWithError("the level is not in content/LevelSets");
        return;
    }
    race.states->ChangeLevelTo(played.levelClass);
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
            bySystem[system->VName()] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    double total = 0.0;
    for (const auto& [system, seconds] : bySystem)
    {
        state.counters[system + "_us"] =
            benchmark::Counter(seconds * 1e6, benchmark::Counter::kAvgIterations);
        total += seconds;
    }
    state.counters["budget"] = benchmark::Counter(total / FrameBudget, benchmark::Counter::kAvgIterations);
}
BENCHMARK(RaceFrame)->Arg(FirstCampaignLevel)->Arg(Challenge)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
