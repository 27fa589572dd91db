#include "tests/game/HostileGameRun.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace
{

// A zone on the road that fires `names` as the car drives into it.
std::string Zone(float y, const std::string& names)
{
    return "      <GameObject blueprint=\"TriggerZoneAABox\"><Components><Transform><Vector3 "
           "name=\"position\">"
           "<Float value=\"0\" /><Float value=\"" +
           std::to_string(y) +
           "\" /><Float value=\"0\" /></Vector3></Transform><TriggerZoneAABox><String name=\"Incoming\">"
           "</String><String name=\"Outgoing\">" +
           names +
           "</String><Vector3 name=\"Half Extents\"><Float value=\"10\" /><Float value=\"3\" /><Float "
           "value=\"10\" /></Vector3></TriggerZoneAABox></Components></GameObject>\n";
}

// Each car line of the object dumps: its position, which must be a place.
size_t CarPlacesNotFinite(const std::string& log, size_t& carLines)
{
    size_t notFinite = 0;
    carLines = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
    {
        const size_t at = line.find("\"Car\" blueprint \"Car\" at (");
        if (at == std::string::npos)
            continue;
        ++carLines;
        float x = 0, y = 0, z = 0;
        const bool read = std::sscanf(line.c_str() + line.find('(', at), "(%f, %f, %f)", &x, &y, &z) == 3;
        notFinite += !read || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z);
    }
    return notFinite;
}

// The straight race of a hostile level, gas held from the start: the car drives through a zone
// whose name fans out through 40 names of two relays each (2^40 relays unbounded), through a
// zone that sets a respawn point at 1e39, past a gate with an all-zero orientation; then it
// resets and respawns at once. Each fault is told once, the race runs its 600 frames and the
// car is always somewhere finite, where before the first zone froze the game.
TEST(HostileDataGame, AHostileRaceLevelRunsItsFramesWithTheCarInPlace)
{
    const std::string plainLevel =
        HostileGameRun::ReadFile(TARVIC_SOURCE_DIR "/tests/data/levels/race_straight.xml");
    std::string objects = Zone(-60, "n0") + Zone(-50, "respawn");
    for (int name = 0; name < 40; ++name)
        for (int twin = 0; twin < 2; ++twin)
            objects += "      <GameObject blueprint=\"TriggerRelay\"><Components><TriggerBase><String "
                       "name=\"Incoming\">n" +
                       std::to_string(name) + "</String><String name=\"Outgoing\">n" +
                       std::to_string(name + 1) + "</String></TriggerBase></Components></GameObject>\n";
    objects += "      <GameObject blueprint=\"TriggerRespawnLocation\"><Components><Transform><Vector3 "
               "name=\"position\"><Float value=\"0\" /><Float value=\"-50\" /><Float value=\"0\" /></Vector3>"
               "</Transform><TriggerRespawnLocation><String name=\"Incoming\">respawn</String><String "
               "name=\"Outgoing\"></String><Boolean name=\"Absolute Positioning\" value=\"1\" /><Vector3 "
               "name=\"Respawn Location\"><Float value=\"0\" /><Float value=\"1e39\" /><Float value=\"0\" />"
               "</Vector3></TriggerRespawnLocation></Components></GameObject>\n"
               "      <GameObject blueprint=\"Checkpoint\"><Components><Transform><Vector3 name=\"position\">"
               "<Float value=\"0\" /><Float value=\"-45\" /><Float value=\"0\" /></Vector3><Matrix3x3 "
               "name=\"orientation\"><Float value=\"0\" /><Float value=\"0\" /><Float value=\"0\" /><Float "
               "value=\"0\" /><Float value=\"0\" /><Float value=\"0\" /><Float value=\"0\" /><Float "
               "value=\"0\" /><Float value=\"0\" /></Matrix3x3></Transform></Components></GameObject>\n";
    std::string hostileLevel = plainLevel;
    hostileLevel.insert(hostileLevel.find("    </GameObjects>"), objects);

    // Gas from the start; Backspace wrecks the car (a hard reset) and again respawns it.
    const HostileGameRun run({.data = HostileGameRun::OneRaceTree(plainLevel)},
                             {.data = HostileGameRun::OneRaceTree(hostileLevel)},
                             "--verbose --dump-objects-every 20",
                             "1 key_W\n440 key_W key_BACK\n442 key_W\n"
                             "460 key_W key_BACK\n462 key_W\n");
    run.ExpectRunsLikeThePlainTree({"delivery has run", "Respawn trigger [respawn]", "Checkpoint on object"});
    EXPECT_EQ(HostileGameRun::LinesWith(run.hostile.log, "car state 8 -> 9"), 1u) << run.hostile.log;
    size_t carLines = 0;
    EXPECT_EQ(CarPlacesNotFinite(run.hostile.log, carLines), 0u);
    EXPECT_GE(carLines, 25u);
}

} // namespace
