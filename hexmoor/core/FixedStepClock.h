#pragma once
#include "platform/TimeSource.h"

namespace Hx
{

// The clock of a deterministic run. Its counter moves only when the core ends a frame, by
// exactly one step, so every frame measures the same time and whatever reads the clock during
// a frame (delayed messages, interpolators, the loading screen) depends on the frame number
// alone. Sleeps and the wall clock still pass to the clock it replaced. It is the process's
// time source for as long as it lives.
class FixedStepClock : public Platform::TimeSource
{
public:
    explicit FixedStepClock(int framesPerSecond);
    ~FixedStepClock() override;
    FixedStepClock(const FixedStepClock&) = delete;
    FixedStepClock& operator=(const FixedStepClock&) = delete;

    int64_t Counter() override { return counter; }
    int64_t Frequency() override { return TicksPerFrame * framesPerSecond; }
    void SleepMilliseconds(int ms) override { previous.SleepMilliseconds(ms); }
    // What a frame really costs is still measured on the clock it replaced.
    TimeSource& WallClock() override { return previous.WallClock(); }

    void AdvanceFrame() { counter += TicksPerFrame; }
    // Sleeps until the wall clock has caught up with the frames so far at `wallFramesPerSecond`,
    // so that runs started together on one machine stay in step; a run that falls behind
    // (loading) catches up unpaced.
    void HoldToWallClock(int wallFramesPerSecond);
    double GetStep() const { return 1.0 / framesPerSecond; }

private:
    // Whole ticks per frame keep every frame boundary an exact count.
    static constexpr int64_t TicksPerFrame = 1000000;

    Platform::TimeSource& previous;
    int framesPerSecond;
    int64_t counter = 0;
    int64_t wallStart;
};

} // namespace Hx
