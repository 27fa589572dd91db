// The car's share of a frame on the stunt sample level: CarLogic::VUpdate plus the chase
// camera's update, as a fraction of the 16.7 ms frame budget; then the whole physics update of
// a frame (three or four fixed passes of 0.005 s) with the car on that level. The car drives
// with the gas held and boosts now and then; every ten seconds of game time it is put back
// at its respawn point so that it stays on the course.
#include "Silence.h"

#include "gameplay/cameras/ChaseCameraLogic.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/objects/ComponentManager_.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "scripting/LuaState.h"
#include "tests/vehicle/CarSystems.h"
#include "tests/vehicle/CarTestLevel.h"
#include "vehicle/CarLogic.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>

namespace
{

constexpr float FrameTime = 1.0f / 60.0f;
constexpr double FrameBudget = 0.0167;

// The game's systems in its order, the stunt level entered through the tests' race level, and
// the car and its camera chasing.
struct CarLevel
{
    CarLevel()
    {
        std::filesystem::current_path(TARVIC_SOURCE_DIR "/content");
        Silence quiet;
        core = Hx::Core::Create();
        const CarSystems systems(*core, lua);
        factory = systems.factory;
        states = systems.states;
        physics = systems.physics;
        Hx::LuaState::executeFile("ControlScheme_TriggerPedals_RollMode.lua");
        states->RegisterLevel(new CarTestLevel("Levels/stunts.xml"), "CarTestLevel");
        states->ChangeLevelTo("CarTestLevel");
        for (int frame = 0; frame < 600; ++frame)
        {
            Frame();
            car = CarTestLevel::Car();
            if (car && car->GetState() == CarLogic::StateDriving)
                break;
        }
        Hx::GameObject* camera = factory->GetGameObject("Car Camera");
        chase = camera ? static_cast<ChaseCameraLogic*>(camera->GetComponent(ChaseCameraLogic::ComponentId))
                       : nullptr;
        if (chase)
        {
            chase->Reset();
            chase->mode = ChaseCameraLogic::ModeChase;
        }
        Hx::Input_::HandleKey(Hx::key_W, true);
    }
    ~CarLevel()
    {
        Silence quiet;
        factory->DestroyAllGameObjects();
        core->ShutdownSystems();
        Hx::Core::Destroy();
    }

    void Frame()
    {
        for (Hx::ISystem* system : core->GetSystems())
            system->VUpdate(FrameTime);
    }

    // Boost for one second in every four, and back to the start every ten seconds.
    void Steer()
    {
        ++frames;
        if (frames % 240 == 1)
            Hx::Input_::HandleKey(Hx::key_SHIFT, true);
        if (frames % 240 == 61)
            Hx::Input_::HandleKey(Hx::key_SHIFT, false);
        if (frames % 600 == 0 && car)
        {
            car->PlaceAtRespawnPoint();
            if (chase)
                chase->Reset();
        }
    }

    // Every system of a frame but the one measured: the component manager's update is
    // replaced by the car's and the camera's own, so nothing else moves them.
    template <typename Measured> double FrameMeasuring(Hx::ISystem* measured, Measured measure)
    {
        Steer();
        double seconds = 0.0;
        for (Hx::ISystem* system : core->GetSystems())
        {
            if (system != measured)
            {
                system->VUpdate(FrameTime);
                continue;
            }
            const auto start = std::chrono::steady_clock::now();
            measure();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        return seconds;
    }

    float Speed() const
    {
        const Vo::BodyRigid* body = car ? car->GetBody() : nullptr;
        return body ? body->GetLinearVelocity().Length() : 0.0f;
    }

    Hx::ISystem* Components() const
    {
        for (Hx::ISystem* system : core->GetSystems())
            if (dynamic_cast<Hx::ComponentManager_*>(system))
                return system;
        return nullptr;
    }

    Hx::Core* core = nullptr;
    Debug::GlobalLogger logger;
    Hx::LuaState lua;
    Hx::Factory_* factory = nullptr;
    Hx::GameStateManager_* states = nullptr;
    Vo::PhysicsManager_* physics = nullptr;
    CarLogic* car = nullptr;
    ChaseCameraLogic* chase = nullptr;
    long frames = 0;
};

void CarAndChaseCamera(benchmark::State& state)
{
    CarLevel level;
    if (!level.car || !level.chase)
    {
        state.SkipWithError("the stunt level has no car or no chase camera");
        return;
    }
    Hx::ISystem* components = level.Components();
    double total = 0.0;
    double speeds = 0.0;
    for (auto _ : state)
    {
        speeds += level.Speed();
        const double seconds = level.FrameMeasuring(components,
                                                    [&level]
                                                    {
                                                        level.car->VUpdate(FrameTime);
                                                        level.chase->VUpdate(FrameTime);
                                                    });
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["budget"] = benchmark::Counter(total / FrameBudget, benchmark::Counter::kAvgIterations);
    state.counters["car_speed"] = benchmark::Counter(speeds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(CarAndChaseCamera)->UseManualTime()->Iterations(6000);

void PhysicsFrameWithTheCar(benchmark::State& state)
{
    CarLevel level;
    if (!level.car)
    {
        state.SkipWithError("the stunt level has no car");
        return;
    }
    double total = 0.0;
    double speeds = 0.0;
    for (auto _ : state)
    {
        speeds += level.Speed();
        const double seconds =
            level.FrameMeasuring(level.physics, [&level] { level.physics->VUpdate(FrameTime); });
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["budget"] = benchmark::Counter(total / FrameBudget, benchmark::Counter::kAvgIterations);
    state.counters["car_speed"] = benchmark::Counter(speeds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(PhysicsFrameWithTheCar)->UseManualTime()->Iterations(6000);

} // namespace
