#pragma once
#include "hexmoor/core/ISystem.h"
#include "hexmoor/math/IInterpolator.h"
#include "hexmoor/messages/IMessage.h"
#include "hexmoor/objects/IntrusiveList.h"

namespace Hx
{

// Updates every interpolator once per frame, in construction order, with the ramp clock:
// the engine clock less the time the game spent paused, so ramps freeze during a pause and
// go on from where they stood. One process-wide instance, created by whichever comes
// first, start-up or the first interpolator.
class InterpolatorSystem : public ISystem
{
public:
    static InterpolatorSystem* GetInstance();

    InterpolatorSystem() = default;
    // Lets go of the interpolators still linked (it does not own them).
    ~InterpolatorSystem() override;

    const char* VName() override { return "InterpolatorSystem"; }
    // Listens for the game's pause announcements while the systems run.
    void VInitialize() override;
    void VShutdown() override;
    void VUpdate(float dt) override;

    // The game-pause announcement: stops the ramp clock while paused, restarts it after.
    void OnGamePause(bool paused);
    bool IsPaused() const { return paused; }

    // Seconds of engine time that ramps see; 0 before the core exists.
    double GetTime() const;

    int GetCount() const { return interpolators.Count(); }

private:
    friend class IInterpolator;

    void HandleGamePause(IMessage* message);

    void Link(IInterpolator* interpolator);
    void Unlink(IInterpolator* interpolator);

    IntrusiveList<IInterpolator, &IInterpolator::link> interpolators;
    bool paused = false;
    double pausedAt = 0.0;
    double pausedTotal = 0.0;
};

} // namespace Hx
