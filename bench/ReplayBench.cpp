// The replay system's share of a frame: recording one tick of the player's car, and playing
// ten full-length ghosts for one 1/60 s frame (their ticks and every ghost moved between its
// samples), each as a fraction of the 16.7 ms frame budget. Then loading a full-length ghost
// file (8193 ticks of one car, about 300 KB, read and checked whole) next to a bare read of
// the same bytes into memory; the table at the end gives the ratio.
#include "PeerRatioReporter.h"
#include "Silence.h"

#include "graphics/animation/AnimBasic.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/objects/ComponentTypes.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"
#include "hexmoor/objects/Transformer_.h"
#include "levels/FailedReplayCar.h"
#include "levels/ReplayLoadedFile.h"
#include "levels/ReplayManager_.h"
#include "levels/ReplayPlayer.h"
#include "levels/ReplayRecorder.h"
#include "physics/BodyRigid.h"
#include "tests/hexmoor/MadeTemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

constexpr double FrameBudget = 0.0167;
constexpr int GhostCount = 10;

template <typename T> void Register(Hx::Factory_& factory)
{
    factory.RegisterComponent(Hx::FindComponentType(T::ComponentId)->typeName, T::ComponentId,
                              new Hx::ComponentCreator<T>);
}

// The systems replays live in, with the game's ghost blueprints, run in the game's data tree.
struct ReplaySystems
{
    // Moves the whole process into the content folder, since the blueprint paths below are
    // relative; the directory stays changed after the object is gone. The component creators are
    // registered before the blueprints are added, and the replays are initialized last.
    ReplaySystems()
    {
        std::filesystem::current_path(TARVIC_SOURCE_DIR "/content");
        Silence quiet;
        Register<Hx::Transform>(factory);
        Register<RenderMesh>(factory);
        Register<AnimBasic>(factory);
        Register<Vo::BodyRigid>(factory);
        Register<Vo::ReplayRecorder>(factory);
        Register<Vo::ReplayPlayer>(factory);
        Register<Vo::FailedReplayCar>(factory);
        Hx::ConfigFile config("core_config");
        config.SetSection("Factory");
        factory.VReadConfig(config);
        factory.VInitialize();
        factory.AddBlueprint("Objects/vehicle.xml");
        factory.AddBlueprint("Objects/replay.xml");
        replays.VInitialize();
    }
    // The replays shut down first, while the factory still exists. The members themselves go after
    // this body, in reverse of their declaration: replays, then factory, then the rest.
    ~ReplaySystems()
    {
        Silence quiet;
        replays.VShutdown();
        factory.DestroyAllGameObjects();
        factory.VUpdate(0.0f);
        factory.VShutdown();
    }

    // A car that records itself as "CarGhost", driving a wide circle.
    Vo::BodyRigid* MakeRecordedCar()
    {
        Hx::GameObject* car = factory.CreateGameObject();
        auto* body = static_cast<Vo::BodyRigid*>(car->AddComponent(Vo::BodyRigid::ComponentId));
        static_cast<Vo::ReplayRecorder*>(car->AddComponent(Vo::ReplayRecorder::ComponentId))
            ->replayObjectName = "CarGhost";
        car->Initialize(0);
        return body;
    }

    // Moves the body 0.01 rad along a circle of radius 200, about 2 units a tick, so a lap takes
    // about 628 ticks. The height climbs by 0.1 a tick and drops back every 50: tick 49 gives 4.9,
    // tick 50 gives 0. The old position is saved before the new one overwrites it.
    static void Drive(Vo::BodyRigid& body, int tick)
    {
        const float angle = 0.01f * static_cast<float>(tick);
        body.SetSavedPosition(body.GetPosition());
        body.SetPosition(Hx::Vec3(200.0f * std::cos(angle), 200.0f * std::sin(angle), 0.1f * (tick % 50)));
        body.SetOrientation(Hx::Quat::FromAxisAngle(angle, Hx::Vec3(0, 0, 1)));
    }

    Hx::GameStateManager_ states;
    Hx::ComponentManager_ components;
    Hx::Transformer_ transformer;
    Hx::Factory_ factory;
    Vo::ReplayManager_ replays;
};

// A ghost file of a whole recording, 8193 ticks of one car, written once per process with
// systems of its own in a folder of the process's own, removed at exit: call it before making
// the benchmark's.
const std::string& FullLengthGhost()
{
    // Static, so the exit handler can name it without a capture. It is complete before std::atexit
    // is called, so the handler runs before the string is destroyed.
    static const std::string folder = MadeTemporaryFolder();
    static const std::string path = []
    {
        std::atexit([] { std::filesystem::remove_all(folder); });
        const std::string file = folder + "/full.TzGhostBin";
        ReplaySystems systems;
        Vo::BodyRigid* body = systems.MakeRecordedCar();
        systems.replays.StartRecording();
        for (int tick = 0; systems.replays.GetRecordingState() == Vo::ReplayManager_::RecordingRunning;
             ++tick)
        {
            ReplaySystems::Drive(*body, tick);
            systems.replays.VUpdate(Vo::ReplayManager_::TickLength);
        }
        systems.replays.SaveReplayToFile(file);
        return file;
    }();
    return path;
}

void RecordingTick(benchmark::State& state)
{
    ReplaySystems systems;
    Vo::BodyRigid* body = systems.MakeRecordedCar();
    systems.replays.StartRecording();
    int tick = 0;
    double total = 0.0;
    for (auto _ : state)
    {
        ReplaySystems::Drive(*body, tick++);
        // The clock starts after Drive, so moving the car is left out and only the manager's
        // update counts.
        const auto start = std::chrono::steady_clock::now();
        systems.replays.VUpdate(Vo::ReplayManager_::TickLength);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    // Once a recording has ended, further updates would no longer time the work of recording, so
    // such a run gives an error instead of a figure.
    if (systems.replays.GetRecordingState() != Vo::ReplayManager_::RecordingRunning)
        state.SkipWithError("the recording stopped before the last tick");
    // kAvgIterations divides the value by the number of passes, which leaves the share of a frame
    // one tick takes: 0.01336 s over 8000 passes is 0.8 budgets in total, so 0.0001 of a frame
    // each.
    state.counters["budget"] = benchmark::Counter(total / FrameBudget, benchmark::Counter::kAvgIterations);
}
// 8000 passes stay under the 8193 ticks of a whole recording; a count above that would trip the
// check after the loop.
BENCHMARK(RecordingTick)->Iterations(8000)->UseManualTime()->Unit(benchmark::kNanosecond);

void PlaybackFrameTenGhosts(benchmark::State& state)
{
    const std::string& path = FullLengthGhost();
    ReplaySystems systems;
    for (int ghost = 0; ghost < GhostCount; ++ghost)
        systems.replays.LoadGhostFromFile(path, 1, 0);
    if (systems.replays.GetNumGhostReplays() != GhostCount)
    {
        state.SkipWithError("the ghosts did not load");
        return;
    }
    systems.replays.PlayGhostReplays();
    double total = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        // With a 0.06 s tick, about 3.6 of these frames go to each tick, so most of them fall
        // between two samples.
        systems.replays.VUpdate(1.0f / 60.0f);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    // Each file holds one car, so ten ghosts in play give ten players in total. A ghost that
    // dropped out would leave less work in the later frames and make the average too low.
    int moving = 0;
    for (unsigned ghost = 0; ghost < GhostCount; ++ghost)
        moving += systems.replays.GetGhostReplay(ghost)->GetPlayers().Count();
    if (moving != GhostCount)
        state.SkipWithError("not every ghost was playing");
    state.counters["budget"] = benchmark::Counter(total / FrameBudget, benchmark::Counter::kAvgIterations);
}
// 6000 frames of 1/60 s are 100 s of play, well within 8193 ticks of 0.06 s, about 491 s, so the
// ghosts do not reach their end.
BENCHMARK(PlaybackFrameTenGhosts)->Iterations(6000)->UseManualTime()->Unit(benchmark::kNanosecond);

void Hexmoor_LoadGhostFile(benchmark::State& state)
{
    const std::string& path = FullLengthGhost();
    ReplaySystems systems;
    for (auto _ : state)
    {
        if (!systems.replays.LoadGhostFromFile(path, 1, 0))
            state.SkipWithError("the ghost file was refused");
        // Clearing on each pass keeps the ghosts from piling up; its cost is part of the measured
        // time.
        systems.replays.ClearGhostReplays();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(Hexmoor_LoadGhostFile)->Unit(benchmark::kMicrosecond);

void Bare_LoadGhostFile(benchmark::State& state)
{
    const std::string& path = FullLengthGhost();
    for (auto _ : state)
    {
        std::ifstream file(path, std::ios::binary);
        // The vector grows as bytes arrive, because stream iterators cannot tell the length in
        // advance, so its reallocations are timed too. The extra parentheses keep the line from
        // being read as a function declaration.
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(Bare_LoadGhostFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWithPeerRatios(argc, argv);
}
