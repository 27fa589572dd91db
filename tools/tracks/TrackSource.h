#pragma once
#include "tools/tracks/TrackPiece.h"

#include <optional>
#include <string>
#include <vector>

namespace Vo
{

// Reads the legible track format (content-src/tracks/TRACK-FORMAT.md): one piece or setting
// per line, '#' comments. The cross-section settings hold for the pieces that follow them.
class TrackSource
{
public:
    // False, with "name:line: reason", at the first line that does not read; the pieces read
    // up to it stay.
    bool Parse(const std::string& text, const std::string& name, std::string& error);
    // Reads and parses the file; false, with "path: reason" or "path:line: reason", when either fails.
    bool ParseFile(const std::string& path, std::string& error);

    const std::vector<TrackPiece>& GetPieces() const { return pieces; }
    // The height of the ground the supports of raised road stand on; none when the source
    // names no ground (the road then has no supports).
    std::optional<float> GetGround() const { return ground; }

private:
    bool ParseLine(const std::string& line, std::string& reason);

    std::vector<TrackPiece> pieces;
    TrackProfile profile;
    std::optional<float> ground;
    int lineNumber = 0;
};

} // namespace Vo
