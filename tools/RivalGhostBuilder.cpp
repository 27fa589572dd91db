// Makes the ten shipped ghosts of a level's Default table from the one run the game raced for
// it (build_default_ghost): row 0's is that run, every other row's a rival of its own made from
// it (tools/ghosts/RivalRun.h), in the lane and with the start content-src/ghosts/
// default_ghosts.txt gives the row, losing on that run the seconds by which the row's time in
// the table is slower than row 0's, and keeping clear of the level's hazards named there.
// Usage: build_rival_ghosts PLAN TRACK LEVEL_FILE TABLE RUN OUT_STEM
//   writes OUT_STEM + ROW + ".TzGhostBin" for every row of the table.
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "levels/GhostFile.h"
#include "levels/ReplayRecording.h"
#include "tools/ghosts/GhostPlan.h"
#include "tools/ghosts/RivalRun.h"
#include "tools/ghosts/RoadStations.h"
#include "tools/tracks/TrackSweep.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The start and end tunnels' length along the road.
const float TunnelLength = 40.0f;
// A hazard this far above or below the road stands over it or under it, not on it.
const float HazardAbove = 16.0f;
const float HazardBelow = 4.0f;

std::unique_ptr<Hx::HexialDataMap> ReadMap(const std::string& path, std::string& error)
{
    std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::createFromFile(path.c_str()));
    if (!map)
        error = path + ": not a data map";
    return map;
}

// The times of the table's rows, in order.
bool ReadTimes(const std::string& path, std::vector<float>& times, std::string& error)
{
    const std::unique_ptr<Hx::HexialDataMap> map = ReadMap(path, error);
    if (!map)
        return false;
    for (const Hx::HexialValue* row = map->getRoot()->getFirstChild(); row; row = row->getNext())
    {
        float time = 0.0f;
        if (row->getTypeName() != "Score")
            continue;
        if (!Hx::HexialValue::getNamed(row->getFirstChild(), "time", time))
        {
            error = path + ": row " + std::to_string(times.size()) + " has no time";
            return false;
        }
        times.push_back(time);
    }
    return true;
}

// The level's hazards of the kinds the rivals keep clear of, where they stand along the road.
bool ReadHazards(const std::string& path, const std::map<std::string, float>& clearances,
                 const Vo::RoadStations& road, std::vector<Vo::RoadHazard>& hazards, std::string& error)
{
    const std::unique_ptr<Hx::HexialDataMap> map = ReadMap(path, error);
    if (!map)
        return false;
    for (const Hx::HexialValue* layer = map->getRoot()->getFirstChild(); layer; layer = layer->getNext())
    {
        const Hx::HexialValue* objects = layer->findChildByTypeName("GameObjects");
        for (const Hx::HexialValue* object = objects ? objects->getFirstChild() : nullptr; object;
             object = object->getNext())
        {
            std::string blueprint;
            if (!Hx::HexialValue::getAttribute(object, "blueprint", blueprint) ||
                !clearances.count(blueprint))
                continue;
            const Hx::HexialValue* components = object->findChildByTypeName("Components");
            const Hx::HexialValue* transform =
                components ? components->findChildByTypeName("Transform") : nullptr;
            const Hx::HexialValue* position = transform ? transform->findChild("position") : nullptr;
            float at[3];
            // A hazard placed by its blueprint alone (a train on its own rails) stands on no road.
            if (!position || !Hx::HexialValue::readFloats(position, at, 3, "build_rival_ghosts"))
                continue;
            const Vo::RoadStations::Place place = road.LocateAnywhere(Hx::Vec3(at[0], at[1], at[2]));
            if (place.height < HazardAbove && place.height > -HazardBelow)
                hazards.push_back({place.station, place.lateral, clearances.at(blueprint)});
        }
    }
    return true;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Fail(const std::string& why)
{
    std::fprintf(stderr, "build_rival_ghosts: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 7)
    {
        std::fprintf(stderr, "usage: build_rival_ghosts PLAN TRACK LEVEL_FILE TABLE RUN OUT_STEM\n");
        return 2;
    }
    const std::string planFile = argv[1], track = argv[2], level = argv[3], table = argv[4],
                      runFile = argv[5], stem = argv[6];
    std::string error;
    Vo::GhostPlan plan;
    if (!plan.Parse(ReadText(planFile), error))
        return Fail(planFile + ": " + error);
    Vo::TrackSweep sweep;
    if (!sweep.BuildFromFile(track, error))
        return Fail(error);
    if (sweep.GetCentreLine().size() < 2)
        return Fail(track + ": no road");
    std::vector<float> times;
    if (!ReadTimes(table, times, error))
        return Fail(error);
    if (times.size() != plan.GetRivals().size())
        return Fail(table + ": " + std::to_string(times.size()) + " rows for " +
                    std::to_string(plan.GetRivals().size()) + " rivals");
    std::vector<uint8_t> bytes;
    Vo::ReplayRecording recorded;
    if (!Vo::GhostFile::ReadBytes(runFile, bytes))
        return Fail(runFile + ": cannot be read");
    if (!Vo::GhostFile::Read(bytes.data(), bytes.size(), recorded, error))
        return Fail(runFile + ": " + error);
    const Vo::RoadStations road(sweep, TunnelLength, TunnelLength);
    std::vector<Vo::RoadHazard> hazards;
    if (!ReadHazards(level, plan.GetClearances(), road, hazards, error))
        return Fail(error);

    for (size_t row = 0; row < times.size(); ++row)
    {
        const Vo::GhostPlan::Rival& style = plan.GetRivals()[row];
        const float extra = times[row] - times.front();
        if (extra < 0.0f)
            return Fail(table + ": row " + std::to_string(row) +
                        " is faster than row 0, whose run was raced");
        Vo::ReplayRecording run;
        if (!Vo::RivalRun::Make(recorded, road, hazards, {style.lane, style.start, extra}, run, error))
            return Fail(runFile + ": " + error);
        const std::string ghost = stem + std::to_string(row) + ".TzGhostBin";
        if (!Vo::GhostFile::Save(ghost, run))
            return Fail(ghost + ": cannot be written");
        std::printf("%s: %.2f s in lane %.2f, starting at %.2f of its pace\n", ghost.c_str(), times[row],
                    style.lane, style.start);
    }
    return 0;
}
