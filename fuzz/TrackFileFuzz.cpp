// Bytes as a track file, loaded the way a level's track path loads it: a file that is not a
// whole, consistent track must be refused and leave the graph as it was; one that loads must
// answer projections without reading past its lists.
#include "FuzzWorkingFolder.h"
#include "levels/TrackPath.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace
{

bool PrepareFolder()
{
    FuzzWorkingFolder::Enter({"Tracks"});
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = PrepareFolder();
    (void)prepared;
    {
        std::ofstream file("Tracks/input.trk", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TrackPath path;
    if (!path.Load("input"))
    {
        if (!path.points.empty() || !path.edges.empty())
            std::abort();
        return 0;
    }
    for (const Hx::Vec3& point : {Hx::Vec3(0, 0, 0), Hx::Vec3(1e6f, -1e6f, 3.0f), Hx::Vec3(-7, 2, 1)})
    {
        const TrackPath::Projection projection = path.ProjectPoint(point);
        path.EdgeDirection(projection.edge);
    }
    return 0;
}
