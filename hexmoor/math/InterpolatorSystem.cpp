#include "hexmoor/math/InterpolatorSystem.h"

#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/GamePause.h"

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
    if (Message_System::Exists())
        Message_System::GetInstance()->Unsubscribe(this, GamePause::Id);
}

void InterpolatorSystem::HandleGamePause(IMessage* message)
{
    OnGamePause(static_cast<GamePause*>(message)->paused);
}

void InterpolatorSystem::VUpdate(float)
{
    const float time = static_cast<float>(GetTime());
    for (IInterpolator* interpolator = interpolators.First(); interpolator; interpolator = walkNext)
    {
        walkNext = interpolators.Next(interpolator);
        interpolator->VUpdate(time);
    }
    walkNext = nullptr;
}

void InterpolatorSystem::OnGamePause(bool pause)
{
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
    return (paused ? pausedAt : EngineTime()) - pausedTotal;
}

void InterpolatorSystem::Link(IInterpolator* interpolator)
{
    interpolators.PushBack(interpolator);
    interpolator->linked = true;
}

void InterpolatorSystem::Unlink(IInterpolator* interpolator)
{
    // An update may destroy interpolators, the one the walk goes to next among them.
    if (interpolator == walkNext)
        walkNext = interpolators.Next(interpolator);
    interpolators.Remove(interpolator);
    interpolator->linked = false;
}

} // namespace Hx
