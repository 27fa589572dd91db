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
    start = ReadPerformanceCounter();
    end = start;
}

void Stopwatch::Restart()
{
    elapsed = 0.0;
    offset = 0.0;
    stopped = false;
    start = ReadPerformanceCounter();
    end = start;
}

double Stopwatch::Elapsed()
{
    if (!stopped)
    {
        ReadCounter();
        elapsed = Seconds() + offset;
    }
    return elapsed;
}

double Stopwatch::Seconds() const
{
    return static_cast<double>(end - start) / static_cast<double>(frequency);
}

void Stopwatch::ReadCounter()
{
    end = ReadPerformanceCounter();
}

} // namespace Hx
