#pragma once
#include "hexmoor/math/Vec3.h"
#include "tools/tracks/TrackSweep.h"

#include <vector>

namespace Vo
{

// The corridor a track path lays along a swept road: straight stretches through the road's
// cuts, each as wide as the road's section reaches (walls included), at least as tall as its
// walls or tube, and standing on the road's up. Stretches that run on in one line with one
// section are joined into one.
class TrackCorridor
{
public:
    struct Stretch
    {
        Hx::Vec3 from;
        Hx::Vec3 to;
        Hx::Vec3 up; // perpendicular to the stretch
        float width = 0.0f;
        float height = 0.0f;
    };

    // `height` is the least height above the road; `before` and `after` run the corridor on
    // straight back from the start and on past the end (into a level's tunnels).
    static std::vector<Stretch> Follow(const TrackSweep& sweep, float height, float before, float after);
};

} // namespace Vo
