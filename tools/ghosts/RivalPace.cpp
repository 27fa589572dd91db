/*
 * Spreads the time to lose over the recorded ticks as rates, sums these into the rival's time at
 * each tick's start, and searches the sums to turn the rival's time back into recorded time.
 */
#include "tools/ghosts/RivalPace.h"

#include <algorithm>

namespace Vo
{

RivalPace::RivalPace(const std::vector<float>& freedom, const std::vector<float>& least, float tick,
                     float extra, float start)
    : tick(tick)
{
    const size_t count = freedom.size();
    std::vector<float> weights(count);
    float free = 0.0f;
    float lose = extra;
    for (size_t j = 0; j < count; ++j)
    {
        // Taken at mid-tick, so that the factor averages 1: with `start` 0.5 and two ticks it is
        // 0.75, then 1.25.
        const float along = (static_cast<float>(j) + 0.5f) / static_cast<float>(count);
        weights[j] = (start + (2.0f - 2.0f * start) * along) * freedom[j];
        free += weights[j] * tick;
        // A tick with `least` 0.1 adds 0.9 of its length to what the free ticks must lose.
        lose += (1.0f - least[j]) * tick;
    }
    possible = lose <= 0.0f || free > 0.0f;
    const float scale = lose > 0.0f && free > 0.0f ? lose / free : 0.0f;
    rates.resize(count);
    elapsed.assign(1, 0.0);
    for (size_t j = 0; j < count; ++j)
    {
        rates[j] = least[j] + scale * weights[j];
        elapsed.push_back(elapsed.back() + static_cast<double>(rates[j] * tick));
    }
}

float RivalPace::RecordedTime(float time) const
{
    if (rates.empty())
        return 0.0f;
    if (time >= elapsed.back())
        return static_cast<float>(rates.size()) * tick;
    const auto after = std::upper_bound(elapsed.begin(), elapsed.end(), static_cast<double>(time));
    // The last tick to start by `time`; the clamp puts a negative time in tick 0.
    const size_t j = std::clamp<size_t>(static_cast<size_t>(after - elapsed.begin()), 1, rates.size()) - 1;
    const float into = std::max(0.0f, static_cast<float>(time - elapsed[j]));
    return static_cast<float>(j) * tick + (rates[j] > 0.0f ? std::min(tick, into / rates[j]) : tick);
}

} // namespace Vo
