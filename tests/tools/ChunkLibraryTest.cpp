#include "tools/tracks/TrackSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Vo::TrackPiece;
using Vo::TrackProfile;

// The road of one chunk of the shipped library: its track lines, swept as a track.
struct ChunkRoad
{
    std::string name;
    std::vector<TrackPiece> pieces;
};

std::vector<ChunkRoad> ShippedChunks()
{
    static const char* const TrackWords[] = {"ground", "width", "thickness", "profile", "straight", "turn",
                                             "pitch",  "bank",  "loop",      "gap",     "mark"};
    std::ifstream in(TARVIC_SOURCE_DIR "/content-src/chunks/library.chunks");
    std::vector<std::pair<std::string, std::string>> sources;
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line.substr(0, line.find('#')));
        std::string word;
        if (!(words >> word))
            continue;
        if (word == "chunk")
        {
            sources.emplace_back();
            words >> sources.back().first;
        }
        else if (!sources.empty() && std::find(std::begin(TrackWords), std::end(TrackWords), word) != std::end(TrackWords))
            sources.back().second += line + "\n";
    }
    std::vector<ChunkRoad> chunks;
    for (const auto& [name, track] : sources)
    {
        Vo::TrackSource source;
        std::string error;
        EXPECT_TRUE(source.Parse(track, name, error)) << error;
        chunks.push_back({name, source.GetPieces()});
    }
    return chunks;
}

// The height of a section's riding surface at x across the road; no surface (a road's edge)
// lies infinitely low, a wall infinitely high.
float FloorAt(const TrackProfile& profile, float x)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float half = profile.width * 0.5f;
    const float beyond = std::fabs(x) - (profile.shape == TrackProfile::Tube ? 0.0f : half);
    if (beyond <= 1e-4f)
        return 0.0f;
    if (profile.shape == TrackProfile::Flat)
        return -inf;
    return beyond < profile.radius ? profile.radius - std::sqrt(profile.radius * profile.radius - beyond * beyond)
                                   : inf;
}

// Across the road a car leaves (the flat width of its section), the next section's floor,
// `drop` lower, stands no more than 5 cm above it.
bool NoStepUp(const TrackProfile& from, const TrackProfile& to, float drop)
{
    const float half = from.width * 0.5f;
    for (int i = 0; i <= 40; ++i)
    {
        const float x = half * (static_cast<float>(i) / 20.0f - 1.0f);
        if (FloorAt(to, x) - drop > FloorAt(from, x) + 0.05f)
            return false;
    }
    return true;
}

// The sections of a chunk's road, each with how far the road dropped before it (a gap's fall).
std::vector<std::pair<TrackProfile, float>> Sections(const ChunkRoad& chunk)
{
    std::vector<std::pair<TrackProfile, float>> sections;
    float drop = 0.0f;
    for (const TrackPiece& piece : chunk.pieces)
    {
        if (piece.kind == TrackPiece::Gap)
            drop -= piece.rise;
        else if (piece.kind != TrackPiece::Mark)
        {
            sections.emplace_back(piece.profile, drop);
            drop = 0.0f;
        }
    }
    return sections;
}

// A car on the road never meets a step up: neither where a chunk's own section changes, nor
// where any chunk's exit joins any chunk's entry. (A tube's floor curves up from its centre, so
// a road that ran straight into it would stop every car off the centre at its mouth.)
TEST(ShippedChunkLibrary, TheRoadNeverStepsUpUnderACar)
{
    const std::vector<ChunkRoad> chunks = ShippedChunks();
    ASSERT_GE(chunks.size(), 40u);
    for (const ChunkRoad& chunk : chunks)
    {
        const auto sections = Sections(chunk);
        ASSERT_FALSE(sections.empty()) << chunk.name;
        for (size_t i = 1; i < sections.size(); ++i)
            EXPECT_TRUE(NoStepUp(sections[i - 1].first, sections[i].first, sections[i].second))
                << chunk.name << ", section " << i;
        for (const ChunkRoad& next : chunks)
            EXPECT_TRUE(NoStepUp(sections.back().first, Sections(next).front().first, 0.0f))
                << chunk.name << " then " << next.name;
    }
}

// The check itself: a flat road running straight into a tube steps up off its centre; dropping
// by the tube's floor height at the road's edge clears it.
TEST(ShippedChunkLibrary, AStepUpIsFound)
{
    TrackProfile road;
    road.width = 12.0f;
    TrackProfile tube = road;
    tube.shape = TrackProfile::Tube;
    tube.radius = 8.0f;
    EXPECT_FALSE(NoStepUp(road, tube, 0.0f));
    EXPECT_FALSE(NoStepUp(road, tube, 2.5f));
    EXPECT_TRUE(NoStepUp(road, tube, 8.0f - std::sqrt(28.0f)));
    EXPECT_TRUE(NoStepUp(tube, road, 0.0f));
}

} // namespace
