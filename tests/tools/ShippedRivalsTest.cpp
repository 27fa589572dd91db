#include "levels/GhostFile.h"
#include "levels/ReplayRecording.h"
#include "tools/ghosts/RoadStations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Vo::RoadStations;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The car's length (content-src/models/car_body.txt): closer than this, two cars overlap.
const float CarLength = 3.6f;
const float HalfCarWidth = 0.9f;
const float Tick = 0.06f;

std::vector<Hx::Vec3> Positions(const std::string& path)
{
    std::vector<uint8_t> bytes;
    Vo::ReplayRecording run;
    std::string error;
    std::vector<Hx::Vec3> positions;
    EXPECT_TRUE(Vo::GhostFile::ReadBytes(path, bytes)) << path;
    EXPECT_TRUE(Vo::GhostFile::Read(bytes.data(), bytes.size(), run, error)) << path << ": " << error;
    for (const Vo::ReplayObjectState& state : run.objectStates)
        positions.push_back(state.position);
    return positions;
}

// The shipped ghosts of the four timed levels, made from the run the build raced for each
// level: every row's ghost comes within the end tunnel's finish (19 along the road from its
// mouth) in its row's time, to within three ticks (the recording ends up to a tick after the
// finish, its places trail the car by up to a tick, and a place comes once a tick). From the
// third second on, no two ghosts are within a car's length of each other in nine ticks of ten,
// leaving out the places where the raced car got stuck for seconds, which every ghost passes
// in turn with the crash and the hop that got that car going again. Every ghost keeps its
// body on the flat deck wherever the raced car did, sinks no lower over the road and is in the
// air no longer than that car, give or take a tick at each of its flights (it takes every jump
// as that car did, and hurries through stalls on its wheels).
TEST(ShippedRivals, TenRivalsApartOnTheRoadFinishingInTheirRowsTimes)
{
    for (const std::string key : {"campaign_1", "campaign_2", "campaign_3", "challenge_1"})
    {
        SCOPED_TRACE(key);
        const std::string folder = TARVIC_SOURCE_DIR "/content/data/default_scores/Default/" + key + ".xml/";
        std::vector<float> times;
        const std::string table = ReadText(folder + "scores.TzScoreSet");
        static const std::regex time(R"re(<Float name="time" value="([0-9.]+)" />)re");
        for (std::sregex_iterator it(table.begin(), table.end(), time), end; it != end; ++it)
            times.push_back(std::stof((*it)[1]));
        ASSERT_EQ(times.size(), 10u);

        Vo::TrackSweep sweep;
        std::string error;
        ASSERT_TRUE(sweep.BuildFromFile(TARVIC_SOURCE_DIR "/content-src/tracks/" + key + ".track", error))
            << error;
        const RoadStations road(sweep, 40.0f, 40.0f);
        const auto placesOf = [&](const std::vector<Hx::Vec3>& positions)
        {
            std::vector<RoadStations::Place> places;
            size_t segment = 0;
            for (const Hx::Vec3& position : positions)
                places.push_back(road.Locate(position, segment));
            return places;
        };
        const std::vector<RoadStations::Place> raced =
            placesOf(Positions(TARVIC_DEFAULT_GHOST_RUNS "/" + key + ".run.TzGhostBin"));
        ASSERT_FALSE(raced.empty());

        // Where the raced car stood still (moved under 2 in 2 s), how high it usually rode, how low
        // it ever went and how long it flew.
        std::vector<float> stuck;
        const size_t twoSeconds = static_cast<size_t>(2.0f / Tick);
        for (size_t j = 0; j + twoSeconds < raced.size(); ++j)
            if (std::fabs(raced[j + twoSeconds].station - raced[j].station) < 2.0f)
                stuck.push_back(raced[j].station);
        std::vector<float> heights;
        for (const RoadStations::Place& place : raced)
            heights.push_back(place.height);
        std::sort(heights.begin(), heights.end());
        const float usual = heights[heights.size() / 2];
        const float lowest = heights.front();
        const auto airborne = [&](const std::vector<RoadStations::Place>& places)
        {
            return std::count_if(places.begin(), places.end(),
                                 [&](const RoadStations::Place& p)
                                 { return road.IsGapAt(p.station) || p.height > usual + 0.5f; });
        };
        long flights = 0;
        for (size_t j = 1; j < raced.size(); ++j)
            flights += raced[j].height > usual + 0.5f && raced[j - 1].height <= usual + 0.5f ? 1 : 0;
        const long flown = airborne(raced) + flights;
        // How far out the raced line went at each metre of the road, between two of its places
        // the further of the two.
        std::vector<float> racedWidth(static_cast<size_t>(road.Last() - road.First()) + 2, 0.0f);
        const auto metre = [&](float station) {
            return std::min(racedWidth.size() - 1,
                            static_cast<size_t>(std::max(0.0f, station - road.First())));
        };
        for (size_t j = 1; j < raced.size(); ++j)
        {
            const size_t a = metre(raced[j - 1].station);
            const size_t b = metre(raced[j].station);
            for (size_t m = std::min(a, b); m <= std::max(a, b); ++m)
                racedWidth[m] =
                    std::max({racedWidth[m], std::fabs(raced[j - 1].lateral), std::fabs(raced[j].lateral)});
        }

        std::vector<std::vector<Hx::Vec3>> ghosts;
        for (size_t row = 0; row < 10; ++row)
        {
            SCOPED_TRACE(row);
            ghosts.push_back(Positions(folder + key + "." + std::to_string(row) + ".TzGhostBin"));
            const std::vector<RoadStations::Place> places = placesOf(ghosts.back());
            const auto finish =
                std::find_if(places.begin(), places.end(),
                             [&](const RoadStations::Place& p) { return p.station >= road.End() - 19.0f; });
            ASSERT_NE(finish, places.end());
            const float crossed = static_cast<float>(finish - places.begin() + 1) * Tick;
            EXPECT_GE(crossed, times[row] - 0.01f);
            EXPECT_LE(crossed, times[row] + 3.0f * Tick + 0.01f);
            EXPECT_LE(airborne(places), flown);
            for (const RoadStations::Place& p : places)
            {
                EXPECT_GE(p.height, lowest - 0.02f) << p.station;
                const float halfRoom = road.HalfRoomAt(p.station);
                if (halfRoom <= 0.0f || road.IsGapAt(p.station))
                    continue;
                const float deck = halfRoom + RoadStations::EdgeClearance - HalfCarWidth;
                EXPECT_LE(std::fabs(p.lateral), std::max(deck, racedWidth[metre(p.station)])) << p.station;
            }
        }

        int crowded = 0;
        int counted = 0;
        for (size_t tick = static_cast<size_t>(3.0f / Tick);; ++tick)
        {
            std::vector<size_t> present;
            for (size_t row = 0; row < ghosts.size(); ++row)
                if (tick < ghosts[row].size())
                    present.push_back(row);
            if (present.size() < 2)
                break;
            const auto atStall = [&](size_t row)
            {
                const float station = road.LocateAnywhere(ghosts[row][tick]).station;
                return std::any_of(stuck.begin(), stuck.end(),
                                   [&](float s) { return std::fabs(s - station) < 15.0f; });
            };
            bool close = false;
            for (size_t a = 0; a < present.size(); ++a)
                for (size_t b = a + 1; b < present.size(); ++b)
                    close = close ||
                            ((ghosts[present[a]][tick] - ghosts[present[b]][tick]).Length() < CarLength &&
                             !(atStall(present[a]) && atStall(present[b])));
            crowded += close ? 1 : 0;
            ++counted;
        }
        EXPECT_LE(crowded * 10, counted) << crowded << " of " << counted << " ticks";
    }
}

} // namespace
