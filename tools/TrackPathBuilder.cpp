// Builds the track-path files of the data tree from legible sources: each
// content-src/trackpaths/NAME.txt
// becomes Tracks/NAME.trk. A source holds one statement a line ('#' starts a comment):
//   width W / height H / margin M   the corridor of the edges that follow
//   point X Y Z                     the next point (numbered from 0)
//   edge FROM TO                    a straight edge between two points, its up toward +Z
//   road TRACK [BEFORE [AFTER]]     points and edges along the road of the track source TRACK
//                                   (content-src/tracks/, relative to this source), as wide
//                                   as its section and at least the height above it, on its
//                                   up; run on BEFORE back from its start and AFTER past its end
//   start N                         the start point
// Usage: build_track_paths DATA_DIR SOURCE.txt...
#include "levels/TrackPath.h"
#include "tools/tracks/TrackCorridor.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Appends the edge to its start point's chain, as the track editor connects points; its up
// is the part of `towardUp` perpendicular to it.
bool AddEdge(TrackPath& path, int from, int to, float width, float height, float margin,
             const Hx::Vec3& towardUp)
{
    const int count = static_cast<int>(path.points.size());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return false;
    const TrackPath::Point& a = path.points[static_cast<size_t>(from)];
    const TrackPath::Point& b = path.points[static_cast<size_t>(to)];
    const Hx::Vec3 delta(b.x - a.x, b.y - a.y, b.z - a.z);
    const float length = delta.Length();
    if (length <= 0.0f)
        return false;
    const Hx::Vec3 direction = delta * (1.0f / length);
    Hx::Vec3 up = towardUp - direction * direction.Dot(towardUp);
    if (up.LengthSq() < 1e-8f)
        return false;
    up = up * (1.0f / up.Length());
    TrackPath::Edge edge;
    edge.from = from;
    edge.to = to;
    edge.width = width;
    edge.height = height;
    edge.margin = margin;
    edge.length = length;
    edge.direction[0] = direction.x;
    edge.direction[1] = direction.y;
    edge.direction[2] = direction.z;
    edge.up[0] = up.x;
    edge.up[1] = up.y;
    edge.up[2] = up.z;
    const int32_t index = static_cast<int32_t>(path.edges.size());
    path.edges.push_back(edge);
    int32_t* link = &path.points[static_cast<size_t>(from)].firstEdge;
    while (*link >= 0)
        link = &path.edges[static_cast<size_t>(*link)].nextSibling;
    *link = index;
    return true;
}

// The corridor along a track source's road, appended to the path.
bool AddRoad(const std::string& track, float height, float margin, float before, float after, TrackPath& path)
{
    Vo::TrackSweep sweep;
    std::string error;
    if (!sweep.BuildFromFile(track, error))
    {
        std::fprintf(stderr, "build_track_paths: %s\n", error.c_str());
        return false;
    }
    const std::vector<Vo::TrackCorridor::Stretch> stretches =
        Vo::TrackCorridor::Follow(sweep, height, before, after);
    if (stretches.empty())
    {
        std::fprintf(stderr, "build_track_paths: %s has no road to follow\n", track.c_str());
        return false;
    }
    Hx::Vec3 last(0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < stretches.size(); ++i)
    {
        const Vo::TrackCorridor::Stretch& s = stretches[i];
        if (i == 0 || (s.from - last).LengthSq() > 1e-8f)
            path.points.push_back({s.from.x, s.from.y, s.from.z, -1});
        path.points.push_back({s.to.x, s.to.y, s.to.z, -1});
        last = s.to;
        const int to = static_cast<int>(path.points.size()) - 1;
        if (!AddEdge(path, to - 1, to, s.width, s.height, margin, s.up))
            return false;
    }
    return true;
}

bool Build(const std::string& source, TrackPath& path)
{
    std::ifstream file(source);
    if (!file)
    {
        std::fprintf(stderr, "build_track_paths: cannot read %s\n", source.c_str());
        return false;
    }
    float width = 20.0f;
    float height = 10.0f;
    float margin = 5.0f;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number)
    {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        if (!(words >> word))
            continue;
        bool good = true;
        if (word == "width")
            good = static_cast<bool>(words >> width);
        else if (word == "height")
            good = static_cast<bool>(words >> height);
        else if (word == "margin")
            good = static_cast<bool>(words >> margin);
        else if (word == "start")
            good = static_cast<bool>(words >> path.start);
        else if (word == "point")
        {
            TrackPath::Point point;
            good = static_cast<bool>(words >> point.x >> point.y >> point.z);
            path.points.push_back(point);
        }
        else if (word == "edge")
        {
            int from = 0;
            int to = 0;
            good = (words >> from >> to) && AddEdge(path, from, to, width, height, margin, Hx::Vec3(0, 0, 1));
        }
        else if (word == "road")
        {
            std::string track;
            float before = 0.0f;
            float after = 0.0f;
            good = static_cast<bool>(words >> track);
            // The lengths are optional, but what stands there must read as one.
            for (float* length : {&before, &after})
                if (good && !(words >> std::ws).eof())
                    good = static_cast<bool>(words >> *length);
            const std::filesystem::path folder = std::filesystem::path(source).parent_path();
            good = good && before >= 0.0f && after >= 0.0f &&
                   AddRoad((folder / track).string(), height, margin, before, after, path);
        }
        else
            good = false;
        if (!good)
        {
            std::fprintf(stderr, "build_track_paths: %s(%d): cannot read \"%s\"\n", source.c_str(), number,
                         line.c_str());
            return false;
        }
    }
    // Each edge's successor is the first edge of its end point.
    for (TrackPath::Edge& edge : path.edges)
        edge.successor = path.points[static_cast<size_t>(edge.to)].firstEdge;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s DATA_DIR SOURCE.txt...\n", argv[0]);
        return 2;
    }
    std::vector<std::string> sources;
    for (int i = 2; i < argc; ++i)
        sources.push_back(std::filesystem::absolute(argv[i]).string());
    std::error_code error;
    std::filesystem::current_path(argv[1], error);
    if (!error)
        std::filesystem::create_directories("Tracks", error);
    if (error)
    {
        std::fprintf(stderr, "build_track_paths: %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    for (const std::string& source : sources)
    {
        auto path = std::make_unique<TrackPath>();
        const std::string name = std::filesystem::path(source).stem().string();
        if (!Build(source, *path) || !path->Save(name))
        {
            std::fprintf(stderr, "build_track_paths: %s was not written\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
