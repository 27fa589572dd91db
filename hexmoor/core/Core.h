#pragma once
#include "hexmoor/core/FixedStepClock.h"
#include "hexmoor/core/FrameLimiter.h"
#include "hexmoor/core/Stopwatch.h"

#include <memory>
#include <vector>

namespace Hx
{

class ConfigFile;
class ISystem;

// The process's one main-loop object: holds the systems in creation order and runs one
// frame per Update with a clamped, smoothed time step.
class Core
{
public:
    static Core* Create();
    static void Destroy();
    static Core* GetInstance() { return instance; }

    ~Core();

    void AddSystem(ISystem* system, bool owned);
    void ConfigureSystems(ConfigFile& config);
    void InitializeSystems();
    void Update();
    void ShutdownSystems();
    // Deterministic runs: from the next frame on every frame advances the game by exactly
    // 1/framesPerSecond s, the engine clock counts whole frames and no frame waits for the
    // wall clock. It lasts as long as the core. Paced (`wallFramesPerSecond` above 0), the
    // frames also go no faster than that on the wall clock.
    void UseFixedStep(int framesPerSecond, int wallFramesPerSecond = 0);
    bool IsFixedStep() const { return fixedClock != nullptr; }

    // Seconds of the engine clock since the core was constructed.
    double GetTime();

    double GetFrameTime() const { return frameTime; }
    double GetSmoothedFrameTime() const { return smoothedFrameTime; }
    int GetFrameNumber() const { return frameNumber; }
    bool GetQuit() const { return quit; }
    void SetQuit() { quit = true; }
    bool GetPauseRequested() const { return pauseRequested; }
    void SetPauseRequested(bool value) { pauseRequested = value; }
    bool IsPaused() const { return paused; }
    FrameLimiter& GetFrameLimiter() { return frameLimiter; }
    const std::vector<ISystem*>& GetSystems() const { return systems; }

private:
    Core() = default;

    static Core* instance;

    std::vector<ISystem*> systems;
    std::vector<ISystem*> ownedSystems;
    double frameTime = 0.016;
    double smoothedFrameTime = 0.016;
    bool quit = false;
    bool pauseRequested = false;
    bool paused = false;
    Stopwatch engineClock;
    FrameLimiter frameLimiter;
    int frameNumber = 0;
    std::unique_ptr<FixedStepClock> fixedClock;
    int wallFramesPerSecond = 0;
};

} // namespace Hx
