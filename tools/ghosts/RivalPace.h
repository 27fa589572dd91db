#pragma once
#include <vector>

namespace Vo
{

// How a rival's run is timed against the recorded one: it loses `extra` seconds over the run,
// only where it is free to (on the road, away from jumps, loops and walls, where it keeps the
// recorded pace so that it flies and rides as the recorded car did), and at its own rate: it
// loses `start` times its average rate at the start and 2 - `start` times at the finish. Where
// the recorded car was held up (stuck against a lip) the rival may hurry through in a share of
// the time, and loses what it gained there on the free road too. The recording's ticks are
// `tick` seconds apart; the recorded time of tick j's end is (j + 1) ticks, and so is the rival's.
class RivalPace
{
public:
    // `freedom`: for each tick of the recording, from 0 (keep the recorded pace) to 1 (free to
    // lose time); `least`: for each tick, the share of it the rival takes at least (1, or less
    // where it hurries). `start` lies in [0, 2].
    RivalPace(const std::vector<float>& freedom, const std::vector<float>& least, float tick, float extra,
              float start);

    // False when the run has no room to lose the time (nowhere free while some is to lose).
    bool IsPossible() const { return possible; }
    // The recorded run's time that the rival shows at its own time, both from the race start.
    float RecordedTime(float time) const;
    // The rival's time at the end of the recording.
    float Duration() const { return static_cast<float>(elapsed.back()); }

private:
    float tick = 0.0f;
    bool possible = true;
    // The rival's seconds per recorded second over each tick, and its time at each tick's start.
    std::vector<float> rates;
    std::vector<double> elapsed;
};

} // namespace Vo
