#pragma once
#include "hexmoor/math/IInterpolator.h"
#include "hexmoor/math/InterpolatorSystem.h"

#include <cmath>

namespace Hx
{

template <typename T> class Interpolator;

// A linear float ramp from a start value to an end value over a duration of ramp-clock time
// (engine time that stands still while the game is paused). The owner reads the value, the
// progress and the done flag after the system's update.
template <> class Interpolator<float> : public IInterpolator
{
public:
    static constexpr const char* ClassName = "Interpolatorf";

    Interpolator() : startTime(static_cast<float>(InterpolatorSystem::GetInstance()->GetTime())) {}

    // A duration of 0.0001 s or less keeps the previous duration; a fresh ramp (duration 0)
    // then jumps to its end value at the first update.
    void Start(float from, float to, double seconds)
    {
        startValue = from;
        range = to - from;
        if (std::fabs(seconds) > 0.0001)
            duration = seconds;
        startTime = static_cast<float>(InterpolatorSystem::GetInstance()->GetTime());
        value = from;
        elapsed = 0.0f;
        t = 0.0f;
        done = false;
    }

    int VUpdate(float time) override
    {
        elapsed = time - startTime;
        const double c = static_cast<double>(elapsed) / duration;
        // Not-a-number (a zero duration with no time passed) counts as finished.
        if (c >= 1.0 || std::isnan(c))
            t = 1.0f;
        else
            t = c > 0.0 ? static_cast<float>(c) : 0.0f;
        value = range * t + startValue;
        done = t > 0.9999f && t < 1.0001f;
        return done ? 1 : 0;
    }

    float GetValue() const { return value; }
    float GetT() const { return t; }
    bool IsDone() const { return done; }
    double GetDuration() const { return duration; }

private:
    float startTime;
    float elapsed = 0.0f;
    double duration = 0.0;
    float startValue = 0.0f;
    float range = 1.0f;
    float t = 0.0f;
    float value = 0.0f;
    bool done = false;
};

} // namespace Hx
