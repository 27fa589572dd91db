#pragma once
#include <cstdint>

namespace Platform
{

// The performance counter and the millisecond sleep, behind one replaceable face so that
// tests can drive frame timing exactly.
class TimeSource
{
public:
    virtual ~TimeSource() = default;
    virtual int64_t Counter() = 0;
    virtual int64_t Frequency() = 0;
    virtual void SleepMilliseconds(int ms) = 0;
    // The source that follows real time: this one, unless it stands in for another.
    virtual TimeSource& WallClock() { return *this; }

    // The process's source: the steady clock unless a test installed another.
    static TimeSource& Current();
    // Installs a source (not owned); null restores the steady clock.
    static void Install(TimeSource* source);
};

} // namespace Platform
