#include "hexmoor/core/FrameLimiter.h"

#include "platform/TimeSource.h"

namespace Hx
{

void FrameLimiter::Wait()
{
    lastMeasured = stopwatch.Elapsed();
    const int halfRemainingMs = static_cast<int>((target - lastMeasured) * 500.0);
    if (halfRemainingMs >= 3 && halfRemainingMs <= 13)
        Platform::TimeSource::Current().SleepMilliseconds(halfRemainingMs);
    while (lastMeasured < target)
        lastMeasured = stopwatch.Elapsed();
}

} // namespace Hx
