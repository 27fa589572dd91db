/*
 * Runs the linked interpolators on a clock that leaves out paused time. Pause messages reach
 * OnGamePause, which records when a pause began and adds up finished pauses; GetTime derives the
 * clock from these, and VUpdate hands one reading to the whole list.
 */
#include "hexmoor/math/InterpolatorSystem.h"

#include "hexmoor/messages/GamePause.h"
#include "hexmoor/messages/Message_System.h"

#include "hexmoor/core/Core.h"
#include "hexmoor/core/Singleton.h"

namespace Hx
{

namespace
{

double EngineTime()
{
    Core* core = Core::GetInstance();
    return core ? core->GetTime() : 0.0;
}

} // namespace

InterpolatorSystem* InterpolatorSystem::GetInstance()
{
    return Singleton<InterpolatorSystem>::GetInstance();
}

InterpolatorSystem::~InterpolatorSystem()
{
    // Interpolators that outlive the system must not reach back into it when they die.
    while (IInterpolator* interpolator = interpolators.First())
    {
        interpolators.Remove(interpolator);
        interpolator->linked = false;
    }
}

void InterpolatorSystem::VInitialize()
{
    Message_System::GetInstance()->Subscribe(this, &InterpolatorSystem::HandleGamePause, GamePause::Id);
}

void InterpolatorSystem::VShutdown()
{
    // The message system may already be gone by now.
    if (Message_System::Exists())
        Message_System::GetInstance()->Unsubscribe(this, GamePause::Id);
}

void InterpolatorSystem::HandleGamePause(IMessage* message)
{
    OnGamePause(static_cast<GamePause*>(message)->paused);
}

void InterpolatorSystem::VUpdate(float)
{
    // The list's own walk survives an update that destroys interpolators, the next one among
    // them.
    const float time = static_cast<float>(GetTime());
    interpolators.ForEach([time](IInterpolator* interpolator) { interpolator->VUpdate(time); });
}

void InterpolatorSystem::OnGamePause(bool pause)
{
    // A repeated announcement must not move the pause's start or count the same pause twice.
    if (pause == paused)
        return;
    const double now = EngineTime();
    if (pause)
        pausedAt = now;
    else
        pausedTotal += now - pausedAt;
    paused = pause;
}

double InterpolatorSystem::GetTime() const
{
    // Paused at 10 and resumed at 14, the clock stays at 10 throughout, and at engine time 15 it
    // reads 11.
    return (paused ? pausedAt : EngineTime()) - pausedTotal;
}

void InterpolatorSystem::Link(IInterpolator* interpolator)
{
    interpolators.PushBack(interpolator);
    interpolator->linked = true;
}

void InterpolatorSystem::Unlink(IInterpolator* interpolator)
{
    interpolators.Remove(interpolator);
    interpolator->linked = false;
}

} // namespace Hx
