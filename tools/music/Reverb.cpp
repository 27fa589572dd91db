/*
 * Keeps one ring buffer for each filter and moves them all on by one sample per Process call, so a
 * Reverb belongs to one stream, fed in order.
 */
#include "tools/music/Reverb.h"

namespace Vo
{

namespace
{

// Mutually prime lengths (in samples at 44.1 kHz) so the echoes do not pile up into a tone.
constexpr size_t CombLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr size_t AllPassLengths[] = {556, 441, 341, 225};
constexpr float Feedback = 0.82f;
constexpr float Damping = 0.3f;

} // namespace

Reverb::Reverb()
{
    for (const size_t length : CombLengths)
        combs.push_back({std::vector<float>(length, 0.0f)});
    for (const size_t length : AllPassLengths)
        allPasses.push_back({std::vector<float>(length, 0.0f)});
}

float Reverb::Process(float input)
{
    float wet = 0.0f;
    for (Line& comb : combs)
    {
        const float delayed = comb.samples[comb.at];
        comb.damped = delayed * (1.0f - Damping) + comb.damped * Damping;
        // The slot is read before it is written, so a sample comes back one buffer length later,
        // 1116 samples in the first comb, dulled by `damped` and scaled by 0.82 so the tail dies
        // out.
        comb.samples[comb.at] = input * 0.015f + comb.damped * Feedback;
        comb.at = (comb.at + 1) % comb.samples.size();
        wet += delayed;
    }
    for (Line& pass : allPasses)
    {
        const float delayed = pass.samples[pass.at];
        pass.samples[pass.at] = wet + delayed * 0.5f;
        pass.at = (pass.at + 1) % pass.samples.size();
        wet = delayed - wet;
    }
    return wet;
}

} // namespace Vo
