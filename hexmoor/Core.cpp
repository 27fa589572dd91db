/*
 * Drives the systems through configuration, start, frames and shutdown. They run in the order they
 * were added and shut down in reverse, so a system can lean on those added before it from start to
 * end. Update measures the frame, smooths the time and hands the same step to each system.
 */
#include "hexmoor/Core.h"

#include "hexmoor/ConfigFile.h"
#include "hexmoor/Debug.h"
#include "hexmoor/ISystem.h"
#include "hexmoor/ProfileScope.h"

namespace Hx
{

Core* Core::instance = nullptr;

Core* Core::Create()
{
    instance = new Core();
    return instance;
}

void Core::Destroy()
{
    delete instance;
    instance = nullptr;
}

Core::~Core()
{
    for (ISystem* system : ownedSystems)
        delete system;
}

void Core::AddSystem(ISystem* system, bool owned)
{
    if (!system)
        return;
    // Systems that are not owned run like the others, but the destructor leaves them alone.
    systems.push_back(system);
    if (owned)
        ownedSystems.push_back(system);
}

void Core::ConfigureSystems(ConfigFile& config)
{
    for (ISystem* system : systems)
    {
        config.SetSection(system->VName());
        system->VReadConfig(config);
        Debug::Verbose("[core] configured %s", system->VName());
    }
}

void Core::InitializeSystems()
{
    frameNumber = 0;
    for (ISystem* system : systems)
    {
        system->VInitialize();
        Debug::Verbose("[core] initialised %s", system->VName());
    }
}

void Core::ShutdownSystems()
{
    frameNumber = -1;
    for (auto it = systems.rbegin(); it != systems.rend(); ++it)
    {
        (*it)->VShutdown();
        Debug::Verbose("[core] shut down %s", (*it)->VName());
    }
}

double Core::GetTime()
{
    return engineClock.Elapsed();
}

void Core::Update()
{
    ++frameNumber;
    frameLimiter.Restart();

    const double raw = frameLimiter.GetLastMeasured();
    // A long frame (loading, a debugger stop) must not become one huge step.
    double step = raw > 0.5 ? 0.016 : raw;
    // A new measurement counts for a tenth: 0.026 after a smoothed 0.016 gives 0.0026 + 0.0144 =
    // 0.017.
    step = 0.1 * step + 0.9 * smoothedFrameTime;
    smoothedFrameTime = step;
    frameTime = step;

    // While paused, systems are still updated, with a step of zero; frameTime keeps the smoothed
    // value.
    if (pauseRequested)
        step = 0.0;
    paused = pauseRequested;

    for (ISystem* system : systems)
    {
        ProfileScope scope(system->VName());
        system->VUpdate(static_cast<float>(step));
        scope.Close();
    }

    frameLimiter.Wait();
}

} // namespace Hx
