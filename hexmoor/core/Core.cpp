#include "hexmoor/core/Core.h"

#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/ISystem.h"
#include "hexmoor/core/ProfileScope.h"
#include "hexmoor/messages/GamePause.h"
#include "hexmoor/messages/Message_System.h"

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

void Core::UseFixedStep(int framesPerSecond, int wallFramesPerSecond)
{
    this->wallFramesPerSecond = wallFramesPerSecond;
    // The old clock steps aside first, so that the new one hands back to the wall clock.
    fixedClock.reset();
    fixedClock = std::make_unique<FixedStepClock>(framesPerSecond);
    // Both stopwatches took the old clock's frequency when they were made.
    engineClock = Stopwatch();
    frameLimiter.GetStopwatch() = Stopwatch();
    frameTime = smoothedFrameTime = fixedClock->GetStep();
}

void Core::AddSystem(ISystem* system, bool owned)
{
    if (!system)
        return;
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

    double step = 0.0;
    if (fixedClock)
        step = fixedClock->GetStep();
    else
    {
        const double raw = frameLimiter.GetLastMeasured();
        // A long frame (loading, a debugger stop) must not become one huge step.
        step = raw > 0.5 ? 0.016 : raw;
        step = 0.1 * step + 0.9 * smoothedFrameTime;
    }
    smoothedFrameTime = step;
    frameTime = step;

    // A listener may request again while the announcement runs; this frame keeps the
    // state it announced, and the next frame announces the change.
    const bool requested = pauseRequested;
    if (paused != requested)
    {
        GamePause announcement(requested);
        Message_System::GetInstance()->Send(&announcement);
    }
    if (requested)
        step = 0.0;
    paused = requested;

    for (ISystem* system : systems)
    {
        ProfileScope scope(system->VName());
        system->VUpdate(static_cast<float>(step));
        scope.Close();
    }

    if (fixedClock)
    {
        fixedClock->AdvanceFrame();
        if (wallFramesPerSecond > 0)
            fixedClock->HoldToWallClock(wallFramesPerSecond);
    }
    else
        frameLimiter.Wait();
}

} // namespace Hx
