#pragma once
#include "hexmoor/math/Vec3.h"

#include <cstdint>
#include <string>

namespace Vo
{

// One level's scenery source (content-src/scenery/*.scenery): which track it surrounds, its
// theme, its seed and the height of its ground. One setting per line, '#' comments:
//   track campaign_1     the track source (content-src/tracks/NAME.track) to keep clear of
//   theme docks          docks, canal, skyline, yard or park
//   seed 1201            any whole number from 0 to 4294967295
//   floor -47.6          the ground's lowest height: just above the level's kill planes
// A scene that is not a race (the story's city round its core) may also set, in the level's
// coordinates:
//   road street          the road is a street on flat ground, lined with buildings of any
//                        height, without tunnel portals (the default, "raised", is a race's)
//   origin 0 -2600 -100  where the track's start lies in the level (default the origin)
//   plaza 0 690 500      a circle of flat ground without buildings: its centre and radius
//   low 0 -470 350 430 12  a box (its corners x0 y0 x1 y1) whose buildings stay below a height
class ScenerySource
{
public:
    // False, with "name:line: reason", at the first line that does not read or when a
    // setting is missing.
    bool Parse(const std::string& text, const std::string& name, std::string& error);

    std::string track;
    std::string theme;
    uint32_t seed = 0;
    float floor = 0.0f;
    bool street = false;
    Hx::Vec3 origin;
    // x, y and the radius; a radius of 0 is no plaza.
    Hx::Vec3 plaza;
    // The corners' x and y; a height of 0 is no low box.
    Hx::Vec3 lowMin;
    Hx::Vec3 lowMax;
    float lowHeight = 0.0f;
};

} // namespace Vo
