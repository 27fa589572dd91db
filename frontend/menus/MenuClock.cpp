/*
 * Chooses the menus' time step, using the core's frame time when a pause zeroes it.
 */
#include "frontend/menus/MenuClock.h"

#include "hexmoor/core/Core.h"

float MenuClock::Step(float dt)
{
    const Hx::Core* core = Hx::Core::GetInstance();
    if (dt > 0.0f || !core || !core->IsPaused())
        return dt;
    return static_cast<float>(core->GetFrameTime());
}
