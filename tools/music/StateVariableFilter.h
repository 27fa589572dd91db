#pragma once

namespace Vo
{

// A two-pole filter in the trapezoidal form, stable while its cutoff moves sample by sample.
class StateVariableFilter
{
public:
    struct Output
    {
        float low;
        float band;
        float high;
    };

    // `resonance` from 0 (none) to just under 1 (ringing).
    Output Process(float input, float cutoff, float resonance, float sampleRate);

private:
    float first = 0.0f;
    float second = 0.0f;
};

} // namespace Vo
