#include "levels/GhostFile.h"
#include "levels/ReplayAction.h"
#include "levels/ReplayRecording.h"
#include "tests/game/HostileGameRun.h"
#include "tests/levels/MenuKeys.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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
    EXPECT_LT(run.hostile.log.find("Respawn trigger [respawn]"), run.hostile.log.find("car state 8 -> 9"))
        << "the car respawned before it met the respawn point at 1e39";
    size_t carLines = 0;
    EXPECT_EQ(CarPlacesNotFinite(run.hostile.log, carLines), 0u);
    EXPECT_GE(carLines, 25u);
}

// From the splash, its logos skipped by keys that are no menu keys, to the level select's
// campaign: "Arcade", Down from the casual story's set to the campaign and Enter; "Go" holds the focus.
std::string ToTheCampaignsLevels()
{
    return MenuKeys::Taps(5, 330) + MenuKeys::Press(400, "key_DOWN") + MenuKeys::Press(420, "key_RETURN") +
           MenuKeys::DownToTheCampaign(428) + MenuKeys::Press(440, "key_RETURN");
}

std::string GhostBytes(const Vo::ReplayRecording& recording)
{
    std::vector<uint8_t> bytes;
    Vo::GhostFile::Write(recording, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// The player's own ghosts of the campaign's first level: one that makes 60,000 ghost cars in one
// tick (it filled every object slot), and one whose object is the player's "Car", which has no
// replay player. "Go" with ghost replays on, "Local" on the ghost choice: the race starts and
// each is refused at its load with one line, never through the error box.
TEST(HostileDataGame, HostileGhostFilesAreRefusedAtTheRacesLoad)
{
    Vo::ReplayRecording crowd;
    crowd.names = {"CarGhostS"};
    for (uint32_t slot = 0; slot < 60000; ++slot)
    {
        crowd.actions.push_back({Vo::ReplayAction::Create, static_cast<uint16_t>(slot)});
        crowd.creationNameIndices.push_back(0);
    }
    crowd.tickEnds = {60000};
    Vo::ReplayRecording car;
    car.names = {"Car"};
    car.actions = {{Vo::ReplayAction::Create, 0}};
    car.creationNameIndices = {0};
    car.tickEnds = {1};
    const std::string ghosts = ".local/share/morwick/tarvic/scores/Local/campaign_1.xml/campaign_1.";

    const HostileGameRun run(
        {},
        {.home = {{ghosts + "0.TzGhostBin", GhostBytes(crowd)}, {ghosts + "1.TzGhostBin", GhostBytes(car)}}},
        "--verbose",
        ToTheCampaignsLevels() + MenuKeys::Press(460, "key_RETURN") + MenuKeys::Press(480, "key_RETURN"));
    run.ExpectRunsLikeThePlainTree(
        {"campaign_1.0.TzGhostBin refused", "campaign_1.1.TzGhostBin refused: it names \"Car\""});
    for (const HostileGameRun::Run* game : {&run.plain, &run.hostile})
        EXPECT_EQ(HostileGameRun::LinesWith(game->log, "[level] CampaignLevel loads Levels/campaign_1.xml"),
                  1u)
            << game->log;
}

// A save of the first layout (no version) and a score table of the campaign's first level
// whose rows hold a time of nan, one of -3, a score past what an int holds and initials of 40
// letters. The game runs from the splash to the level's results view: the save is kept aside
// as .corrupt, whole, and told of once; the new save has a version.
TEST(HostileDataGame, AFirstLayoutSaveAndHostileScoreRowsRunToTheResultsView)
{
    const std::string folder = ".local/share/morwick/tarvic/";
    const std::string save = R"(<UserData><String name="username">OLD</String></UserData>)";
    std::string table =
        "<ScoreSet version=\"1\" style=\"1\"><String name=\"level_id\">campaign_1.xml</String>"
        "<Integer name=\"category\" value=\"1\" />";
    for (const std::string& row :
         {std::string("<String name=\"initials\">NAN</String><Float name=\"time\" value=\"nan\" />"),
          std::string("<String name=\"initials\">NEG</String><Float name=\"time\" value=\"-3\" />"),
          std::string("<String name=\"initials\">BIG</String><Float name=\"time\" value=\"70\" /><Integer "
                      "name=\"score\" value=\"3000000000\" />"),
          "<String name=\"initials\">" + std::string(40, 'W') +
              "</String><Float name=\"time\" value=\"80\" />",
          std::string("<String name=\"initials\">OK</String><Float name=\"time\" value=\"90\" />")})
        table += "<Score>" + row + "</Score>";
    table += "</ScoreSet>";

    const HostileGameRun run({},
                             {.home = {{folder + "userdata.xml", save},
                                       {folder + "scores/Local/campaign_1.xml/scores.TzScoreSet", table}}},
                             "--verbose --screenshot results.png",
                             ToTheCampaignsLevels() + MenuKeys::Press(460, "key_DOWN") +
                                 MenuKeys::Press(470, "key_RETURN"));
    run.ExpectRunsLikeThePlainTree({"is of a layout this game cannot use"});
    EXPECT_EQ(HostileGameRun::LinesWith(run.hostile.log, "[menu] action 50"), 1u) << run.hostile.log;
    EXPECT_EQ(HostileGameRun::ReadFile(run.hostile.home / folder / "userdata.xml.corrupt"), save);
    EXPECT_NE(HostileGameRun::ReadFile(run.hostile.home / folder / "userdata.xml").find("<UserData version="),
              std::string::npos);
    std::filesystem::copy_file(run.hostile.home.parent_path() / "results.png",
                               TARVIC_ARTIFACT_DIR "/hostile_scores_results.png",
                               std::filesystem::copy_options::overwrite_existing);
}

} // namespace
