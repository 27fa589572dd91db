#pragma once
#include "hexmoor/core/Stopwatch.h"

namespace Hx
{

// A stopwatch with a target frame time. With a target of 0 (as the core leaves it) the
// wait returns at once and only measures the frame.
class FrameLimiter
{
public:
    // Sleeps half of the remaining whole milliseconds when that is 3 to 13, then spins on
    // the counter until the target is reached.
    void Wait();

    void Restart() { stopwatch.Restart(); }
    Stopwatch& GetStopwatch() { return stopwatch; }
    double GetTarget() const { return target; }
    void SetTarget(double seconds) { target = seconds; }
    double GetLastMeasured() const { return lastMeasured; }

private:
    Stopwatch stopwatch;
    double target = 0.0;
    double lastMeasured = 0.0;
};

} // namespace Hx
