/*
 * Serves time and sleep from the steady clock until another source is installed through one
 * process-wide pointer.
 */
#include "platform/TimeSource.h"

#include <chrono>
#include <ctime>

namespace Platform
{
namespace
{

class SteadyTimeSource : public TimeSource
{
public:
    int64_t Counter() override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    int64_t Frequency() override { return 1000000000; }
    void SleepMilliseconds(int ms) override
    {
        // 1500 ms splits into 1 s and 500000000 ns.
        timespec request{ms / 1000, (ms % 1000) * 1000000L};
        // When a signal interrupts the sleep, nanosleep stores the remaining time in request, so
        // the loop sleeps only the rest.
        while (nanosleep(&request, &request) != 0)
        {
        }
    }
};

SteadyTimeSource steadySource;
TimeSource* installed = nullptr;

} // namespace

TimeSource& TimeSource::Current()
{
    return installed ? *installed : steadySource;
}

void TimeSource::Install(TimeSource* source)
{
    installed = source;
}

} // namespace Platform
