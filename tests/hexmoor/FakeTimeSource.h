#pragma once
#include "platform/TimeSource.h"

#include <vector>

// A counter in microseconds that moves only when a test says so (or by stepPerRead after each
// read); sleeps are recorded and advance it.
class FakeTimeSource : public Platform::TimeSource
{
public:
    FakeTimeSource() { Platform::TimeSource::Install(this); }
    ~FakeTimeSource() override { Platform::TimeSource::Install(nullptr); }

    int64_t Counter() override
    {
        const int64_t read = now;
        now += stepPerRead;
        return read;
    }
    int64_t Frequency() override { return 1000000; }
    void SleepMilliseconds(int ms) override
    {
        sleeps.push_back(ms);
        now += ms * 1000;
    }

    void Advance(double seconds) { now += static_cast<int64_t>(seconds * 1e6); }

    int64_t now = 0;
    int64_t stepPerRead = 0;
    std::vector<int> sleeps;
};
