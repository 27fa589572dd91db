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

    // `resonance` from 0 (none) to just under 1 (ringing). The same sample rate on every call.
    Output Process(float input, float cutoff, float resonance, float sampleRate);

private:
    float first = 0.0f;
    float second = 0.0f;
    float lastCutoff = -1.0f;
    float lastResonance = -1.0f;
    float k = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
};

} // namespace Vo
