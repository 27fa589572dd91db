/*
 * Splits a signal into low, band and high parts, carrying two state values between calls, so each
 * stream needs a filter of its own.
 */
#include "tools/music/StateVariableFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vo
{

StateVariableFilter::Output StateVariableFilter::Process(float input, float cutoff, float resonance,
                                                         float sampleRate)
{
    // The coefficients cost a tangent; callers move the cutoff in steps, so most samples reuse them.
    if (cutoff != lastCutoff || resonance != lastResonance)
    {
        lastCutoff = cutoff;
        lastResonance = resonance;
        const float g =
            std::tan(std::numbers::pi_v<float> * std::clamp(cutoff, 10.0f, 0.45f * sampleRate) / sampleRate);
        // Resonance 0 gives 2 and the cap of 0.98 gives 0.04, so k stays above 0 and the ringing
        // dies away.
        k = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.98f);
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    const float v3 = input - second;
    const float v1 = a1 * first + a2 * v3;
    const float v2 = second + a2 * first + a3 * v3;
    first = 2.0f * v1 - first;
    second = 2.0f * v2 - second;
    // The parts add back up to the input as low + k * band + high.
    return {v2, v1, input - k * v1 - v2};
}

} // namespace Vo
