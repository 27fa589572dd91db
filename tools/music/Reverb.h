#pragma once
#include <cstddef>
#include <vector>

namespace Vo
{

// A small room: eight damped comb filters in parallel, then four all-passes in series.
class Reverb
{
public:
    Reverb();

    // The room's wet signal for one dry sample.
    float Process(float input);

private:
    struct Line
    {
        std::vector<float> samples;
        size_t at = 0;
        float damped = 0.0f;
    };

    std::vector<Line> combs;
    std::vector<Line> allPasses;
};

} // namespace Vo
