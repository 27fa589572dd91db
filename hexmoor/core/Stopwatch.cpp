/*
 * Measures time as the difference of two counter readings divided by a frequency taken once, at
 * construction. Readings come from a given source or from the current one.
 */
#include "hexmoor/core/Stopwatch.h"

#include "platform/TimeSource.h"

namespace Hx
{

int64_t ReadPerformanceCounter()
{
    return Platform::TimeSource::Current().Counter();
}

Stopwatch::Stopwatch() : frequency(Platform::TimeSource::Current().Frequency())
{
    start = Read();
    end = start;
}

Stopwatch::Stopwatch(Platform::TimeSource& clock) : source(&clock), frequency(clock.Frequency())
{
    start = Read();
    end = start;
}

int64_t Stopwatch::Read() const
{
    return source ? source->Counter() : ReadPerformanceCounter();
}

void Stopwatch::Restart()
{
    // The offset is cleared too, so SetOffset has to follow a restart.
    elapsed = 0.0;
    offset = 0.0;
    stopped = false;
    start = Read();
    end = start;
}

double Stopwatch::Elapsed()
{
    if (!stopped)
    {
        ReadCounter();
        elapsed = Seconds() + offset;
    }
    // While stopped, this is the last measured value: stopping itself takes no reading.
    return elapsed;
}

double Stopwatch::Seconds() const
{
    return static_cast<double>(end - start) / static_cast<double>(frequency);
}

void Stopwatch::ReadCounter()
{
    end = Read();
}

} // namespace Hx
