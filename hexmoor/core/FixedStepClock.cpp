/*
 * Installs itself as the process's time source while it lives, and paces frames against the clock
 * it replaced.
 */
#include "hexmoor/core/FixedStepClock.h"

namespace Hx
{

FixedStepClock::FixedStepClock(int framesPerSecond)
    : previous(Platform::TimeSource::Current()), framesPerSecond(framesPerSecond > 0 ? framesPerSecond : 60),
      wallStart(previous.WallClock().Counter())
{
    Platform::TimeSource::Install(this);
}

FixedStepClock::~FixedStepClock()
{
    // Hands time back to the replaced clock, which must therefore outlive this one.
    Platform::TimeSource::Install(&previous);
}

void FixedStepClock::HoldToWallClock(int wallFramesPerSecond)
{
    TimeSource& wall = previous.WallClock();
    const double due = static_cast<double>(counter / TicksPerFrame) / wallFramesPerSecond;
    for (;;)
    {
        const double now = static_cast<double>(wall.Counter() - wallStart) / wall.Frequency();
        // Truncation ends the wait once under a millisecond remains; otherwise the loop sleeps and
        // measures again.
        const int ms = static_cast<int>((due - now) * 1000.0);
        if (ms <= 0)
            return;
        wall.SleepMilliseconds(ms);
    }
}

} // namespace Hx
