#include "hexmoor/core/FrameLimiter.h"

#include "platform/TimeSource.h"

#include <cmath>

namespace Hx
{

void FrameLimiter::Wait()
{
    lastMeasured = stopwatch.Elapsed();
    // The remainder is taken to the microsecond first: in binary 0.030 - 0.010 is a hair
    // under 0.020, and truncating that straight to half-milliseconds would give 9, not 10.
    const long long remainingUs = std::llround((target - lastMeasured) * 1e6);
    const int halfRemainingMs = static_cast<int>(remainingUs / 2000);
    if (halfRemainingMs >= 3 && halfRemainingMs <= 13)
        Platform::TimeSource::Current().SleepMilliseconds(halfRemainingMs);
    while (lastMeasured < target)
        lastMeasured = stopwatch.Elapsed();
}

} // namespace Hx
