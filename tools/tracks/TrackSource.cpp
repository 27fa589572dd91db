/*
 * Turns track text into a list of pieces, line by line. ParseLine drops the comment, and the first
 * word then decides whether the line changes a setting kept in the object or appends a piece, with
 * ReadNumbers and Positive checking the numbers. Settings, pieces and the line count outlive a
 * Parse call, so a second call on the same object appends to the first and goes on counting lines
 * from where it stopped.
 */
#include "tools/tracks/TrackSource.h"

#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>

namespace Vo
{

namespace
{

// Reads `count` numbers after the word; `optional` of them may be missing (they stay 0).
bool ReadNumbers(std::istringstream& in, float* values, int count, int optional, std::string& reason)
{
    for (int i = 0; i < count; ++i)
    {
        std::string word;
        if (!(in >> word))
        {
            // With count 3 and optional 2, running out at i = 0 is an error; at i = 1 or 2 it is
            // not, and the remaining values keep what the caller put there.
            if (i >= count - optional)
                return true;
            reason = "expects " + std::to_string(count - optional) + " number(s)";
            return false;
        }
        std::istringstream number(word);
        number.imbue(std::locale::classic());
        // The whole word has to be used up: "12m" reads as 12 but stops before the m, so eof is
        // not reached and the word is refused.
        if (!(number >> values[i]) || !number.eof() || !std::isfinite(values[i]))
        {
            reason = "'" + word + "' is not a number";
            return false;
        }
    }
    std::string extra;
    if (in >> extra)
    {
        reason = "unexpected '" + extra + "'";
        return false;
    }
    return true;
}

bool Positive(float value, const char* what, std::string& reason)
{
    if (value > 0.0f)
        return true;
    reason = std::string(what) + " must be above 0";
    return false;
}

} // namespace

bool TrackSource::Parse(const std::string& text, const std::string& name, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        // Counted before parsing, blank and comment lines included, so that errors and piece.line
        // match the text.
        ++lineNumber;
        std::string reason;
        if (!ParseLine(line, reason))
        {
            error = name + ":" + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    return true;
}

bool TrackSource::ParseFile(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // Tested on file, not on text: inserting an empty file sets text's fail bit, yet an empty
    // source still parses, to no pieces.
    if (!file)
    {
        error = path + ": cannot read";
        return false;
    }
    return Parse(text.str(), path, error);
}

bool TrackSource::ParseLine(const std::string& rawLine, std::string& reason)
{
    std::string line = rawLine.substr(0, rawLine.find('#'));
    for (char& c : line)
        if (c == '\r' || c == '\t')
            c = ' ';
    std::istringstream in(line);
    std::string word;
    if (!(in >> word))
        return true;

    TrackPiece piece;
    piece.line = lineNumber;
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (word == "width" || word == "thickness")
    {
        // Stored only once both checks pass, so a refused line leaves the profile as it was.
        if (!ReadNumbers(in, v, 1, 0, reason) || !Positive(v[0], word.c_str(), reason))
            return false;
        (word == "width" ? profile.width : profile.thickness) = v[0];
        return true;
    }
    if (word == "ground")
    {
        if (!ReadNumbers(in, v, 1, 0, reason))
            return false;
        ground = v[0];
        return true;
    }
    if (word == "profile")
    {
        std::string shape;
        in >> shape;
        if (shape == "flat")
        {
            if (!ReadNumbers(in, v, 0, 0, reason))
                return false;
            profile.shape = TrackProfile::Flat;
            return true;
        }
        if (shape == "pipe")
        {
            // Numbers left out become 0 instead of keeping an earlier pipe's: after "profile pipe
            // 6 3 1", "profile pipe 8" has no straight wall and no lip.
            if (!ReadNumbers(in, v, 3, 2, reason) || !Positive(v[0], "radius", reason))
                return false;
            if (v[1] < 0.0f)
            {
                reason = "wall height must not be below 0";
                return false;
            }
            if (v[2] < 0.0f)
            {
                reason = "lip must not be below 0";
                return false;
            }
            profile.shape = TrackProfile::Pipe;
            profile.radius = v[0];
            profile.wallHeight = v[1];
            profile.lip = v[2];
            return true;
        }
        if (shape == "tube")
        {
            if (!ReadNumbers(in, v, 1, 0, reason) || !Positive(v[0], "radius", reason))
                return false;
            profile.shape = TrackProfile::Tube;
            profile.radius = v[0];
            return true;
        }
        reason = "unknown profile '" + shape + "' (flat, pipe, tube)";
        return false;
    }
    if (word == "mark")
    {
        piece.kind = TrackPiece::Mark;
        if (!(in >> piece.name))
        {
            reason = "a mark needs a name";
            return false;
        }
        pieces.push_back(piece);
        return true;
    }

    // A copy of the settings in force, so a later width or profile line does not reach back to
    // this piece.
    piece.profile = profile;
    if (word == "straight")
    {
        piece.kind = TrackPiece::Straight;
        if (!ReadNumbers(in, v, 1, 0, reason) || !Positive(v[0], "length", reason))
            return false;
        piece.length = v[0];
    }
    else if (word == "turn" || word == "pitch")
    {
        piece.kind = word == "turn" ? TrackPiece::Turn : TrackPiece::Pitch;
        if (!ReadNumbers(in, v, 2, 0, reason) || !Positive(v[1], "radius", reason))
            return false;
        // Without an angle there is no arc length, and the sweep would lay one step of quads
        // without area. A bank may be 0, since it has a length of its own.
        if (v[0] == 0.0f)
        {
            reason = "the angle must not be 0";
            return false;
        }
        piece.angle = v[0];
        piece.radius = v[1];
    }
    else if (word == "bank")
    {
        piece.kind = TrackPiece::Bank;
        if (!ReadNumbers(in, v, 2, 0, reason) || !Positive(v[1], "length", reason))
            return false;
        piece.angle = v[0];
        piece.length = v[1];
    }
    else if (word == "loop")
    {
        piece.kind = TrackPiece::Loop;
        if (!ReadNumbers(in, v, 2, 0, reason) || !Positive(v[0], "radius", reason))
            return false;
        piece.radius = v[0];
        piece.shift = v[1];
    }
    else if (word == "gap")
    {
        piece.kind = TrackPiece::Gap;
        // The rise may be left out, for 0, or be negative, for a landing below the take-off.
        if (!ReadNumbers(in, v, 2, 1, reason) || !Positive(v[0], "length", reason))
            return false;
        piece.length = v[0];
        piece.rise = v[1];
    }
    else
    {
        reason = "unknown word '" + word + "'";
        return false;
    }
    pieces.push_back(piece);
    return true;
}

} // namespace Vo
