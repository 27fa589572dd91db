#pragma once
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
};

} // namespace Vo
