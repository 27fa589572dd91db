// Builds the OBJ sources of the track meshes from the legible track sources
// (content-src/tracks/*.track, format in TRACK-FORMAT.md beside them): each source NAME becomes
// NAME_road.obj (the road's top) and NAME_trim.obj (sides, walls, undersides) in OUT_DIR, which
// build_meshes and build_physics_meshes then turn into render and physics meshes, and
// NAME_side.obj (rails, supports, chevron boards, checkpoint banners) and NAME_lamps.obj (the
// tunnels' lamps), which build_meshes turns into render meshes only.
// Usage: build_tracks OUT_DIR SOURCE.track...
//        build_tracks --marks SOURCE.track   (prints where the source's marks lie, for placing
//                                              tunnels and checkpoints in a level)
//        build_tracks --centre SOURCE.track  (prints the centre line's cuts, "x y z" a line, for
//                                              steering recorded drives along the road)
#include "tools/tracks/TrackDressing.h"
#include "tools/tracks/TrackSource.h"
#include "tools/tracks/TrackSweep.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

namespace
{

void PrintMarks(const Vo::TrackSweep& sweep)
{
    for (const auto& [name, frame] : sweep.GetMarks())
    {
        const float heading = std::atan2(-frame.forward.x, frame.forward.y) * 180.0f / 3.14159265f;
        std::printf("%s at %.3f %.3f %.3f heading %.1f (right %.4f %.4f %.4f forward %.4f %.4f %.4f up %.4f "
                    "%.4f %.4f)\n",
                    name.c_str(), frame.position.x, frame.position.y, frame.position.z, heading,
                    frame.right.x, frame.right.y, frame.right.z, frame.forward.x, frame.forward.y,
                    frame.forward.z, frame.up.x, frame.up.y, frame.up.z);
    }
}

// Every mesh must hold triangles: the mesh builders refuse an empty source.
bool Write(const std::string& source, const std::string& outDir, std::string& error)
{
    Vo::TrackSource text;
    Vo::TrackSweep sweep;
    if (!text.ParseFile(source, error))
        return false;
    if (!sweep.Build(text.GetPieces(), error))
    {
        error = source + ": " + error;
        return false;
    }
    Vo::TrackDressing dressing;
    dressing.Build(text.GetPieces(), sweep, text.GetGround());
    const std::string name = std::filesystem::path(source).stem().string();
    const std::string base = (std::filesystem::path(outDir) / name).string();
    const std::pair<const char*, const Vo::TrackMesh*> meshes[] = {{"road", &sweep.GetRoad()},
                                                                   {"trim", &sweep.GetTrim()},
                                                                   {"side", &dressing.GetSide()},
                                                                   {"lamps", &dressing.GetLamps()}};
    for (const auto& [part, mesh] : meshes)
    {
        if (mesh->IsEmpty())
        {
            error = source + ": the track has no " + part;
            return false;
        }
        if (!mesh->WriteObj(base + "_" + part + ".obj", name + " " + part, error))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s OUT_DIR SOURCE.track...\n       %s --marks|--centre SOURCE.track\n",
                     argv[0], argv[0]);
        return 2;
    }
    std::string error;
    const std::string option = argv[1];
    if (option == "--marks" || option == "--centre")
    {
        Vo::TrackSweep sweep;
        if (!sweep.BuildFromFile(argv[2], error))
        {
            std::fprintf(stderr, "build_tracks: %s\n", error.c_str());
            return 1;
        }
        if (option == "--marks")
            PrintMarks(sweep);
        else
            for (const Vo::TrackSweep::Cut& cut : sweep.GetCentreLine())
                std::printf("%.3f %.3f %.3f\n", cut.frame.position.x, cut.frame.position.y,
                            cut.frame.position.z);
        return 0;
    }
    std::error_code made;
    std::filesystem::create_directories(argv[1], made);
    for (int i = 2; i < argc; ++i)
        if (!Write(argv[i], argv[1], error))
        {
            std::fprintf(stderr, "build_tracks: %s\n", error.c_str());
            return 1;
        }
    return 0;
}
