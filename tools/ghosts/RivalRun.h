#pragma once
#include "levels/ReplayRecording.h"
#include "tools/ghosts/RoadHazard.h"
#include "tools/ghosts/RoadStations.h"

#include <string>
#include <vector>

namespace Vo
{

// A rival's ghost run made from a recorded one: the recorded car's flights, rides and line,
// timed by the rival's own pace (RivalPace) and moved into the rival's own lane (RivalLine),
// turned with its lane as it changes. Where the recorded car got stuck, the rival hurries
// through what the car did there on its wheels, leaves out its failed hops and makes the last,
// the one that got it going, as it did. After the finish the rival drives on into the end
// tunnel, where it goes, as the player's car drives into it.
class RivalRun
{
public:
    struct Rival
    {
        // RivalLine's lane and RivalPace's start and extra seconds.
        float lane = 0.0f;
        float start = 1.0f;
        float extra = 0.0f;
    };

    // The replay system's tick.
    static constexpr float Tick = 0.06f;
    // The rival keeps the recorded pace this long before and after a jump, a loop or a wall.
    static constexpr float HoldSeconds = 1.5f;
    // Higher than this above its usual height over the road, the recorded car is in the air.
    static constexpr float Airborne = 0.5f;
    // Slower along the road than this for this long, the recorded car was stuck; a rival takes
    // this share of the time it was stuck there.
    static constexpr float StallSpeed = 2.0f;
    static constexpr float StallSeconds = 2.0f;
    static constexpr float Hurry = 0.1f;
    // Further between two ticks than this, the recorded car was put back (a respawn).
    static constexpr float Jump = 10.0f;
    // How far past the end tunnel's mouth the rival drives before it goes.
    static constexpr float IntoTunnel = 25.0f;

    // False with the reason when the recording is not the run of one car along this road.
    static bool Make(const ReplayRecording& recorded, const RoadStations& road,
                     const std::vector<RoadHazard>& hazards, const Rival& rival, ReplayRecording& run,
                     std::string& error);
};

} // namespace Vo
