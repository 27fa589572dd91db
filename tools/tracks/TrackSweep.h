#pragma once
#include "tools/tracks/TrackFrame.h"
#include "tools/tracks/TrackMesh.h"
#include "tools/tracks/TrackPiece.h"

#include <map>
#include <string>
#include <vector>

namespace Vo
{

// Walks a frame along the pieces of a track and sweeps each piece's cross-section along it:
// the road's top goes to one mesh, everything else (sides, walls, undersides) to the other.
// Consecutive pieces share the frame where they meet, so the road runs on without a step.
class TrackSweep
{
public:
    // A point of the centre line where the sweep cut the road, with the cross-section of the
    // piece that ends there (the first cut's is the first piece's).
    struct Cut
    {
        TrackFrame frame;
        TrackProfile profile;
        // A gap's landing: no road runs to it from the cut before.
        bool landing = false;
    };

    // False, with "line N: reason", at a piece that cannot be swept; what came before stays.
    bool Build(const std::vector<TrackPiece>& pieces, std::string& error);
    // Reads the track source file and sweeps it; false, with "path...: reason", when either fails.
    bool BuildFromFile(const std::string& path, std::string& error);

    const TrackMesh& GetRoad() const { return road; }
    const TrackMesh& GetTrim() const { return trim; }
    // The frame after each piece, in order (marks and gaps included).
    const std::vector<TrackFrame>& GetPieceEnds() const { return pieceEnds; }
    const std::map<std::string, TrackFrame>& GetMarks() const { return marks; }
    // Every cut from the start to the end, a gap's take-off and landing included.
    const std::vector<Cut>& GetCentreLine() const { return centreLine; }

    // The frame at `t` (0 to 1) of the way through the piece that starts at `start`.
    static TrackFrame Along(const TrackPiece& piece, const TrackFrame& start, float t);

private:
    static int Steps(const TrackPiece& piece);
    void Sweep(const TrackProfile& profile, const TrackFrame& from, const TrackFrame& to, float distance,
               float length);

    TrackMesh road;
    TrackMesh trim;
    std::vector<TrackFrame> pieceEnds;
    std::map<std::string, TrackFrame> marks;
    std::vector<Cut> centreLine;
    float travelled = 0.0f;
};

} // namespace Vo
