#include "hexmoor/core/FixedStepClock.h"

namespace Hx
{

FixedStepClock::FixedStepClock(int framesPerSecond)
    : previous(Platform::TimeSource::Current()), framesPerSecond(framesPerSecond > 0 ? framesPerSecond : 60)
{
    Platform::TimeSource::Install(this);
}

FixedStepClock::~FixedStepClock()
{
    Platform::TimeSource::Install(&previous);
}

} // namespace Hx
