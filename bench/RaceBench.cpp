// The race's costs. LoadLevel: each of the game's levels loaded (the level file, its
// blueprints, meshes and physics meshes, the car and the race set-up) from a fresh start, as a
// fraction of a 2 s budget. RaceFrame: one 1/60 s frame of the race, split by system as the main
// loop's profile samples (the ones --verbose prints) split it, in microseconds, averaged over
// the level's recorded drive (tests/data/e2e/) from "GO!" to its results, so the car meets every
// hazard along its road as a player does; the frames are stepped as --fixed-step steps
// them, whose clock counts whole frames, so each system's update is timed here by the wall
// clock; "budget" is the whole frame as a fraction of the 16.7 ms frame budget. The race frame
// is taken in the first campaign level and in the challenge, the level with the most hazards.
#include "Silence.h"
#include "tests/e2e/ShiftedDrive.h"

#include "frontend/MenuManager_.h"
#include "game/RegisterLevelTypes.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/input/InputRecording.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "levels/AllLevelData.h"
#include "levels/BaseLevel.h"
#include "scripting/LuaState.h"
#include "tests/vehicle/CarSystems.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <epoxy/gl.h>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <time.h>

namespace
{

constexpr double LoadBudget = 2.0;
constexpr double FrameBudget = 0.0167;
// The frame of "GO!" in the recorded drives, whose frames count from the game's start.
constexpr int DriveGoFrame = 282;

// A level of the game's catalogue (content/LevelSets/) and the level class that plays it.
struct CatalogueLevel
{
    const char* set;
    int number;
    const char* levelClass;
    const char* drive;
};

const CatalogueLevel Catalogue[] = {
    {"Tutorial", 0, "TutorialLevel", "tutorial_1"},     {"Campaign", 0, "CampaignLevel", "campaign_1"},
    {"Campaign", 1, "CampaignLevel", "campaign_2"},     {"Campaign", 2, "CampaignLevel", "campaign_3"},
    {"Challenges", 0, "ChallengeLevel", "challenge_1"}, {"Stunt Mode", 0, "StuntLevel", "stunt_1"},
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
    // The game's renderer joins the systems at a graphics quality, on a window of the size asked
    // for (the X server's screen must offer it) without v-sync.
    RaceSystems(const CatalogueLevel& level, int quality, unsigned width, unsigned height)
        : RaceSystems(level)
    {
        Silence quiet;
        graphics = new Vo::GraphicsManager_;
        graphics->width = width;
        graphics->height = height;
        graphics->windowed = true;
        graphics->verticalSync = false;
        graphics->SetGraphicsQuality(quality);
        core->AddSystem(graphics, true);
        graphics->VInitialize();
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
    Vo::GraphicsManager_* graphics = nullptr;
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

// The level's race started and its recorded drive (tests/data/e2e/) replayed from the frame
// after "GO!" on; false, with the benchmark skipped, when either fails.
bool StartDrive(RaceSystems& race, const CatalogueLevel& played, Hx::InputRecording& drive,
                benchmark::State& state)
{
    if (!race.ready)
    {
        state.SkipWithError("the level is not in content/LevelSets");
        return false;
    }
    // The drive from "GO!" on: its lines before it hold no keys.
    std::istringstream shifted(ShiftedDrive(
        std::string(TARVIC_SOURCE_DIR "/tests/data/e2e/") + played.drive + ".txt", -DriveGoFrame));
    std::string fromGo, line;
    while (std::getline(shifted, line))
        if (line[0] != '-')
            fromGo += line + "\n";
    std::string error;
    if (!drive.Parse(fromGo, played.drive, error))
    {
        state.SkipWithError(error.c_str());
        return false;
    }
    race.states->ChangeLevelTo(played.levelClass);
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
        return false;
    }
    state.SetLabel(race.LevelFile());
    Hx::Input_::SetReplay(&drive);
    return true;
}

void RaceFrame(benchmark::State& state)
{
    const CatalogueLevel& played = Catalogue[state.range(0)];
    RaceSystems race(played);
    Hx::InputRecording drive;
    if (!StartDrive(race, played, drive, state))
        return;
    std::map<std::string, double> bySystem;
    const int frames = drive.GetLastFrame();
    bool finished = false;
    double total = 0.0;
    Silence quiet;
    for (auto _ : state)
        for (int frame = 0; frame < frames; ++frame)
        {
            for (Hx::ISystem* system : race.core->GetSystems())
            {
                const auto start = std::chrono::steady_clock::now();
                system->VUpdate(1.0f / 60.0f);
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                bySystem[system->VName()] += seconds;
                total += seconds;
            }
            const auto* racing = dynamic_cast<Vo::BaseLevel*>(race.states->GetCurrentLevel());
            finished = finished || (racing && racing->GetRaceState() == Vo::BaseLevel::RaceFinished);
        }
    Hx::Input_::SetReplay(nullptr);
    state.SetIterationTime(total / frames);
    for (const auto& [system, seconds] : bySystem)
        state.counters[system + "_us"] = seconds * 1e6 / frames;
    state.counters["budget"] = total / frames / FrameBudget;
    state.counters["frames"] = frames;
    // A drive that no longer finishes would time a car that has left the road.
    state.counters["finished"] = finished ? 1 : 0;
}
BENCHMARK(RaceFrame)
    ->Arg(FirstCampaignLevel)
    ->Arg(Challenge)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The first campaign level's race drawn by the game's renderer at 1280x720 at each graphics
// quality (0 High, 1 Medium, 2 Low), one frame in `DrawEvery` over its whole drive (the others
// run undrawn, as --draw-every runs them): the time of a drawn frame, every system's update
// and the drawing finished on the device, and the frames a second that makes. On a machine
// shared with other work the software rasteriser's threads wait for their turn, so the CPU
// time of the whole process (the rasteriser's threads included) over a drawn frame is reported
// too: divided by the cores, it is what the frame takes where the rasteriser has them all.
constexpr int DrawEvery = 8;

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void RenderedRaceFrame(benchmark::State& state)
{
    const CatalogueLevel& played = Catalogue[FirstCampaignLevel];
    const int quality = static_cast<int>(state.range(0));
    RaceSystems race(played, quality, 1280, 720);
    if (!race.graphics->GetDevice())
    {
        state.SkipWithError("no OpenGL 3.3 device");
        return;
    }
    Hx::InputRecording drive;
    if (!StartDrive(race, played, drive, state))
        return;
    const int frames = drive.GetLastFrame();
    int drawn = 0;
    double total = 0.0;
    double cpu = 0.0;
    Silence quiet;
    for (auto _ : state)
        for (int frame = 0; frame < frames; ++frame)
        {
            const bool drawing = frame % DrawEvery == 0;
            race.graphics->SetDrawing(drawing);
            const auto start = std::chrono::steady_clock::now();
            const double startCpu = ProcessSeconds();
            for (Hx::ISystem* system : race.core->GetSystems())
                system->VUpdate(1.0f / 60.0f);
            glFinish();
            if (!drawing)
                continue;
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            cpu += ProcessSeconds() - startCpu;
            ++drawn;
        }
    Hx::Input_::SetReplay(nullptr);
    state.SetIterationTime(total / drawn);
    const Vo::GraphicsManager_& graphics = *race.graphics;
    state.SetLabel(race.LevelFile() + " " + std::to_string(static_cast<int>(graphics.backBufferSize[0])) +
                   "x" + std::to_string(static_cast<int>(graphics.backBufferSize[1])) + " scene " +
                   std::to_string(static_cast<int>(graphics.blurChain[0].width)) + "x" +
                   std::to_string(static_cast<int>(graphics.blurChain[0].height)) + " " +
                   Vo::GraphicsQuality::Of(quality).name);
    state.counters["fps"] = drawn / total;
    state.counters["cpu_ms"] = cpu * 1e3 / drawn;
    state.counters["drawn"] = drawn;
}
BENCHMARK(RenderedRaceFrame)
    ->DenseRange(Vo::GraphicsQuality::High, Vo::GraphicsQuality::Low)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
