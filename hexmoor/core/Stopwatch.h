#pragma once
#include <cstdint>

namespace Platform
{
class TimeSource;
}

namespace Hx
{

// The current performance-counter value.
int64_t ReadPerformanceCounter();

// A high-resolution stopwatch on the performance counter.
class Stopwatch
{
public:
    Stopwatch();
    // Reads the given source rather than the process's current one.
    explicit Stopwatch(Platform::TimeSource& clock);

    void Restart();
    // Seconds since the start plus the offset, measured now unless stopped.
    double Elapsed();
    // Seconds between the stored counts, without measuring.
    double Seconds() const;
    void ReadCounter();

    void SetOffset(double seconds) { offset = seconds; }
    void SetStopped(bool value) { stopped = value; }
    bool IsStopped() const { return stopped; }

private:
    int64_t Read() const;

    // Null: the process's current source at each reading.
    Platform::TimeSource* source = nullptr;
    int64_t start = 0;
    int64_t end = 0;
    int64_t frequency = 1;
    double elapsed = 0.0;
    double offset = 0.0;
    bool stopped = false;
};

} // namespace Hx
