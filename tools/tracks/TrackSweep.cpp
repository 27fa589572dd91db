/*
 * Carries a frame through the pieces and lays road and trim quads behind it. For each piece of
 * road, Build takes the number of cuts from Steps, the length from ArcLength and the frame at each
 * cut from Along, and Sweep spans the profile's outline between neighbouring cuts. Marks only
 * record the frame, and gaps move it without laying quads. Frames, distance and meshes are kept
 * between calls, so another Build goes on from the end of the last piece.
 */
#include "tools/tracks/TrackSweep.h"

#include "tools/tracks/TrackSource.h"

#include <algorithm>
#include <cmath>

namespace Vo
{

namespace
{

const float Pi = 3.14159265358979f;
const float Degrees = Pi / 180.0f;
const Hx::Vec3 WorldUp(0.0f, 0.0f, 1.0f);

// Rodrigues' rotation of v about the unit axis k.
Hx::Vec3 Rotate(const Hx::Vec3& v, const Hx::Vec3& k, float angle)
{
    // Positive angles turn counter-clockwise seen from the tip of k: about world up, 90 degrees
    // take +Y to -X, a left turn.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return v * c + k.Cross(v) * s + k * (k.Dot(v) * (1.0f - c));
}

TrackFrame RotateFrame(const TrackFrame& f, const Hx::Vec3& centre, const Hx::Vec3& axis, float angle)
{
    TrackFrame out;
    // The position swings around the centre while the axes only turn; one shared rotation keeps
    // them at right angles.
    out.position = centre + Rotate(f.position - centre, axis, angle);
    out.right = Rotate(f.right, axis, angle);
    out.forward = Rotate(f.forward, axis, angle);
    out.up = Rotate(f.up, axis, angle);
    return out;
}

float ArcLength(const TrackPiece& piece)
{
    switch (piece.kind)
    {
    case TrackPiece::Straight:
    case TrackPiece::Bank:
        return piece.length;
    case TrackPiece::Turn:
    case TrackPiece::Pitch:
        // A turn of 90 degrees at radius 20 is about 31.4 long.
        return std::fabs(piece.angle) * Degrees * piece.radius;
    case TrackPiece::Loop:
        return 2.0f * Pi * piece.radius;
    default:
        return 0.0f;
    }
}

} // namespace

TrackFrame TrackSweep::Along(const TrackPiece& piece, const TrackFrame& start, float t)
{
    TrackFrame f = start;
    switch (piece.kind)
    {
    case TrackPiece::Straight:
        f.position = start.position + start.forward * (piece.length * t);
        return f;
    case TrackPiece::Bank:
        // A positive rotation about forward would lower the right edge, hence the minus: positive
        // bank angles raise it.
        f = RotateFrame(start, start.position, start.forward, -piece.angle * Degrees * t);
        f.position = start.position + start.forward * (piece.length * t);
        return f;
    case TrackPiece::Turn:
    {
        // About the vertical through the centre of the bend, so a banked road keeps its bank.
        const Hx::Vec3 left = WorldUp.Cross(start.forward);
        // Puts the centre on the side the road bends to. From the origin, -90 degrees at radius 20
        // turn about (20, 0, 0) and end at (20, 20, 0), heading +X.
        const float side = piece.angle > 0.0f ? 1.0f : -1.0f;
        return RotateFrame(start, start.position + left * (piece.radius * side), WorldUp,
                           piece.angle * Degrees * t);
    }
    case TrackPiece::Pitch:
    {
        // Nose up turns about a centre above the road, nose down about one below it, both along
        // the frame's own up.
        const float side = piece.angle > 0.0f ? 1.0f : -1.0f;
        return RotateFrame(start, start.position + start.up * (piece.radius * side), start.right,
                           piece.angle * Degrees * t);
    }
    case TrackPiece::Loop:
        f = RotateFrame(start, start.position + start.up * piece.radius, start.right, 2.0f * Pi * t);
        // The shift runs along the rotation axis, so the radius holds, and at t = 1 the loop ends
        // beside its entry with the axes it started with.
        f.position = f.position + start.right * (piece.shift * t);
        return f;
    default:
        return f;
    }
}

int TrackSweep::Steps(const TrackPiece& piece)
{
    // Bends are cut every 4 degrees, straight roads every 8 m and rolls every 2 m.
    switch (piece.kind)
    {
    case TrackPiece::Straight:
        // Rounded up, so no step exceeds the limit: 20 m of straight road become 3 steps of about
        // 6.7 m.
        return std::max(1, static_cast<int>(std::ceil(piece.length / 8.0f)));
    case TrackPiece::Bank:
        return std::max(1, static_cast<int>(std::ceil(piece.length / 2.0f)));
    case TrackPiece::Turn:
    case TrackPiece::Pitch:
        return std::max(1, static_cast<int>(std::ceil(std::fabs(piece.angle) / 4.0f)));
    case TrackPiece::Loop:
        return 90;
    default:
        return 0;
    }
}

bool TrackSweep::Build(const std::vector<TrackPiece>& pieces, std::string& error)
{
    TrackFrame frame = pieceEnds.empty() ? TrackFrame() : pieceEnds.back();
    // Pieces add only the far ends of their steps, so the starting point goes in here, once.
    if (centreLine.empty() && !pieces.empty())
        centreLine.push_back({frame, pieces.front().profile});
    for (const TrackPiece& piece : pieces)
    {
        if (piece.kind == TrackPiece::Mark)
        {
            marks[piece.name] = frame;
        }
        else if (piece.kind == TrackPiece::Gap)
        {
            // Pitch and bank are dropped, so the length is measured horizontally. From (0, 100, 5)
            // heading +Y, a gap of 20 with rise 2 lands at (0, 120, 7).
            Hx::Vec3 heading(frame.forward.x, frame.forward.y, 0.0f);
            if (heading.Length() < 1e-3f)
            {
                error =
                    "line " + std::to_string(piece.line) + ": a gap cannot start heading straight up or down";
                return false;
            }
            heading = heading.Normalize();
            frame.position = frame.position + heading * piece.length + WorldUp * piece.rise;
            frame.forward = heading;
            frame.up = WorldUp;
            frame.right = heading.Cross(WorldUp);
            travelled += piece.length;
            centreLine.push_back({frame, piece.profile, true});
        }
        else
        {
            // Along takes world up × forward as a unit vector to the left, which needs a level
            // heading: at 30 degrees of climb it would shrink to 0.87, and a radius of 20 to 17.3.
            if (piece.kind == TrackPiece::Turn && std::fabs(frame.forward.z) > 1e-3f)
            {
                error = "line " + std::to_string(piece.line) + ": a turn must start level (pitch back first)";
                return false;
            }
            const int steps = Steps(piece);
            const float length = ArcLength(piece);
            TrackFrame from = frame;
            for (int i = 1; i <= steps; ++i)
            {
                // Placed from the piece's start, not from the previous cut, so rounding does not
                // pile up; frame must therefore stay unchanged until the loop ends.
                const TrackFrame to = Along(piece, frame, static_cast<float>(i) / static_cast<float>(steps));
                Sweep(piece.profile, from, to, travelled + length * static_cast<float>(i - 1) / steps,
                      length / static_cast<float>(steps));
                centreLine.push_back({to, piece.profile});
                from = to;
            }
            frame = from;
            travelled += length;
        }
        // Marks and gaps add an end too, keeping the ends in step with the pieces.
        pieceEnds.push_back(frame);
    }
    return true;
}

void TrackSweep::Sweep(const TrackProfile& profile, const TrackFrame& from, const TrackFrame& to,
                       float distance, float length)
{
    for (const TrackProfile::Segment& s : profile.Segments())
    {
        const bool onRoad = s.surface == TrackProfile::Road;
        // The road texture repeats once every road width along the track, the trim every 4 m.
        const float scale = onRoad ? profile.width : 4.0f;
        // Taken from the distance since the start, so the texture runs on from step to step: on a
        // 16 wide road, a step of 8 at distance 32 spans v 2 to 2.5.
        const float v0 = distance / scale;
        const float v1 = (distance + length) / scale;
        // Normals follow each cut's own frame, which shades bends smoothly along the track. The
        // quad runs a, b at the near cut, then b, a at the far one, so it faces along the
        // segment's normal; swapping the cuts would turn it inside out.
        auto corner = [&](const TrackFrame& f, const Hx::Vec2& p, float u, float v) {
            return TrackMesh::Corner{f.Place(p.x, p.y), f.right * s.normal.x + f.up * s.normal.y, u, v};
        };
        (onRoad ? road : trim)
            .AddQuad(corner(from, s.a, s.u0, v0), corner(from, s.b, s.u1, v0), corner(to, s.b, s.u1, v1),
                     corner(to, s.a, s.u0, v1));
    }
}

bool TrackSweep::BuildFromFile(const std::string& path, std::string& error)
{
    TrackSource source;
    if (!source.ParseFile(path, error))
        return false;
    if (!Build(source.GetPieces(), error))
    {
        // Build's errors name just the line, so the path is added here; those from ParseFile
        // already carry it.
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace Vo
