#pragma once
#include "tools/tracks/TrackProfile.h"

#include <string>

namespace Vo
{

// One step of a track source: a piece of road swept with the cross-section in force, a gap
// to jump, or a named mark of the centre line. Angles are in degrees, lengths in metres.
struct TrackPiece
{
    enum Kind
    {
        Straight, // length
        Turn,     // angle (left positive) about the vertical, radius
        Pitch,    // angle (nose up positive) about the right axis, radius
        Bank,     // angle (right edge up positive) about the direction of travel, over length
        Loop,     // radius, shift to the right over the whole loop
        Gap,      // length along the heading, rise; no road, and the road after it starts level
        Mark      // name
    };

    Kind kind = Straight;
    float length = 0.0f;
    float angle = 0.0f;
    float radius = 0.0f;
    float shift = 0.0f;
    float rise = 0.0f;
    std::string name;
    TrackProfile profile;
    int line = 0;
};

} // namespace Vo
