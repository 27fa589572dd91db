#include "tools/tracks/TrackDressing.h"

#include <algorithm>
#include <cmath>

namespace Vo
{

namespace
{

using Hx::Vec3;

const float Pi = 3.14159265358979f;
const Vec3 WorldUp(0.0f, 0.0f, 1.0f);

// The texture rows of a band's top (v0) and bottom (v1), a little inside it so that filtering
// keeps to the band; v runs up the picture.
void BandRows(TrackDressing::Band band, float& v0, float& v1)
{
    v0 = 1.0f - static_cast<float>(band) * 0.25f - 0.01f;
    v1 = v0 - 0.23f;
}

TrackMesh::Corner At(const Vec3& position, const Vec3& normal, float u, float v)
{
    return {position, normal, u, v};
}

// The quad a-b-c-d (in order around it), turned to face the side its corners' normals point to.
void AddFacing(TrackMesh& mesh, const TrackMesh::Corner& a, const TrackMesh::Corner& b,
               const TrackMesh::Corner& c, const TrackMesh::Corner& d)
{
    const Vec3 normal = a.normal + b.normal + c.normal + d.normal;
    if ((b.position - a.position).Cross(d.position - a.position).Dot(normal) >= 0.0f)
        mesh.AddQuad(a, b, c, d);
    else
        mesh.AddQuad(a, d, c, b);
}

// A flat panel from `origin` along `across` (texture u0 to u1) and `up` (the band from bottom
// to top), facing `normal`.
void AddPanel(TrackMesh& mesh, const Vec3& origin, const Vec3& across, const Vec3& up, const Vec3& normal,
              TrackDressing::Band band, float u0, float u1)
{
    float v0 = 0.0f;
    float v1 = 0.0f;
    BandRows(band, v0, v1);
    AddFacing(mesh, At(origin, normal, u0, v1), At(origin + across, normal, u1, v1),
              At(origin + across + up, normal, u1, v0), At(origin + up, normal, u0, v0));
}

// A box around `centre`, `half` along each of its unit axes; its texture runs along `length`
// (the first axis), one repeat every 4 along it, and across the band on its four long sides.
void AddBox(TrackMesh& mesh, const Vec3& centre, const Vec3& length, const Vec3& across, const Vec3& depth,
            const Vec3& half, TrackDressing::Band band)
{
    const float repeats = half.x * 0.5f;
    const Vec3 l = length * half.x;
    const Vec3 a = across * half.y;
    const Vec3 d = depth * half.z;
    // The four long sides, each from one edge of the box to the next around its length.
    const Vec3 sides[4][2] = {{a, d}, {d, -a}, {-a, -d}, {-d, a}};
    for (const auto& s : sides)
    {
        const Vec3 normal = s[0].Normalize();
        AddPanel(mesh, centre - l + s[0] - s[1], l * 2.0f, s[1] * 2.0f, normal, band, 0.0f, repeats);
    }
    for (const float end : {-1.0f, 1.0f})
        AddPanel(mesh, centre + l * end - a - d, a * 2.0f, d * 2.0f, length * end, band, 0.0f, half.y * 0.5f);
}

// The frame's forward and right laid level, for things that stand upright beside a banked road.
void LevelAxes(const TrackFrame& frame, Vec3& forward, Vec3& right)
{
    forward = Vec3(frame.forward.x, frame.forward.y, 0.0f).Normalize();
    right = forward.Cross(WorldUp);
}

} // namespace

void TrackDressing::Build(const std::vector<TrackPiece>& pieces, const TrackSweep& sweep,
                          std::optional<float> ground)
{
    const std::vector<TrackSweep::Cut>& cuts = sweep.GetCentreLine();
    if (cuts.empty())
        return;
    AddRails(sweep);
    if (ground)
        AddSupports(sweep, *ground);
    AddChevrons(pieces, sweep);
    for (const auto& [name, frame] : sweep.GetMarks())
        if (name.rfind("checkpoint", 0) == 0)
        {
            // The section of the road the mark stands on: the cut nearest to it.
            const TrackSweep::Cut* nearest = &cuts.front();
            for (const TrackSweep::Cut& cut : cuts)
                if ((cut.frame.position - frame.position).LengthSq() <
                    (nearest->frame.position - frame.position).LengthSq())
                    nearest = &cut;
            AddBanner(frame, nearest->profile);
        }
    AddTunnelLamps(cuts.front().frame, -1.0f);
    if (const auto end = sweep.GetMarks().find("end"); end != sweep.GetMarks().end())
        AddTunnelLamps(end->second, 1.0f);
}

// A striped rail on posts along both edges of the flat road, hung on the deck's sides; none
// across gaps or beside walls.
void TrackDressing::AddRails(const TrackSweep& sweep)
{
    const std::vector<TrackSweep::Cut>& cuts = sweep.GetCentreLine();
    const float railLow = 0.55f;
    const float railHigh = 0.9f;
    float travelled = 0.0f;
    for (size_t i = 1; i < cuts.size(); ++i)
    {
        const TrackSweep::Cut& a = cuts[i - 1];
        const TrackSweep::Cut& b = cuts[i];
        const float step = (b.frame.position - a.frame.position).Length();
        if (b.landing || a.profile.shape != TrackProfile::Flat || b.profile.shape != TrackProfile::Flat)
        {
            travelled += step;
            continue;
        }
        const float uA = travelled / 4.0f;
        travelled += step;
        const float uB = travelled / 4.0f;
        float v0 = 0.0f;
        float v1 = 0.0f;
        BandRows(Stripes, v0, v1);
        for (const float s : {-1.0f, 1.0f})
        {
            const float inA = s * (a.profile.width * 0.5f + 0.05f);
            const float outA = s * (a.profile.width * 0.5f + 0.35f);
            const float inB = s * (b.profile.width * 0.5f + 0.05f);
            const float outB = s * (b.profile.width * 0.5f + 0.35f);
            const TrackFrame& fa = a.frame;
            const TrackFrame& fb = b.frame;
            // Its outer side carries the stripes; top, bottom and inner side the band's edge.
            AddFacing(side, At(fa.Place(outA, railLow), fa.right * s, uA, v1),
                      At(fb.Place(outB, railLow), fb.right * s, uB, v1),
                      At(fb.Place(outB, railHigh), fb.right * s, uB, v0),
                      At(fa.Place(outA, railHigh), fa.right * s, uA, v0));
            AddFacing(side, At(fa.Place(inA, railLow), -fa.right * s, uA, v1),
                      At(fb.Place(inB, railLow), -fb.right * s, uB, v1),
                      At(fb.Place(inB, railHigh), -fb.right * s, uB, v0),
                      At(fa.Place(inA, railHigh), -fa.right * s, uA, v0));
            AddFacing(side, At(fa.Place(inA, railHigh), fa.up, uA, v0),
                      At(fb.Place(inB, railHigh), fb.up, uB, v0),
                      At(fb.Place(outB, railHigh), fb.up, uB, v0 - 0.02f),
                      At(fa.Place(outA, railHigh), fa.up, uA, v0 - 0.02f));
            AddFacing(side, At(fa.Place(inA, railLow), -fa.up, uA, v1),
                      At(fb.Place(inB, railLow), -fb.up, uB, v1),
                      At(fb.Place(outB, railLow), -fb.up, uB, v1 + 0.02f),
                      At(fa.Place(outA, railLow), -fa.up, uA, v1 + 0.02f));
            // A post at every other cut, from the deck's underside to the rail's top.
            if (i % 2 == 1)
            {
                const float bottom = -a.profile.thickness;
                const Vec3 centre = fa.Place(s * (a.profile.width * 0.5f + 0.2f), (bottom + railHigh) * 0.5f);
                AddBox(side, centre, fa.up, fa.right, fa.forward,
                       Vec3((railHigh - bottom) * 0.5f, 0.12f, 0.12f), Concrete);
            }
        }
    }
}

// Supports under the road that stands well above the ground: a cross beam under the deck on
// pillars down to the ground, one at the first cut SupportSpacing or more past the last; none in
// loops, where the road does not face up.
void TrackDressing::AddSupports(const TrackSweep& sweep, float ground)
{
    const std::vector<TrackSweep::Cut>& cuts = sweep.GetCentreLine();
    const float capHeight = 1.2f;
    const float pillarHalf = 1.0f;
    const float clearance = 4.0f;
    float since = SupportSpacing;
    for (size_t i = 0; i < cuts.size(); ++i)
    {
        if (i > 0)
            since += (cuts[i].frame.position - cuts[i - 1].frame.position).Length();
        const TrackFrame& f = cuts[i].frame;
        const TrackProfile& profile = cuts[i].profile;
        // Both ends of every deck (a gap's take-off and landing, the road's end) have a support
        // each, so that no deck overhangs far.
        const bool deckEnd = cuts[i].landing || i + 1 == cuts.size() || cuts[i + 1].landing;
        if ((since < SupportSpacing && !deckEnd) || f.up.z < 0.85f)
            continue;
        const float thickness = profile.thickness;
        const float capWidth = std::max(4.0f, profile.Reach().x * 1.6f);
        const Vec3 capCentre = f.Place(0.0f, -thickness - capHeight * 0.5f);
        if (capCentre.z - capHeight - ground < clearance)
            continue;
        // Near a gap the support stands back from the deck's end.
        Vec3 along(0.0f, 0.0f, 0.0f);
        if (cuts[i].landing)
            along = f.forward * 2.0f;
        else if (deckEnd)
            along = f.forward * -2.0f;
        AddBox(side, capCentre + along, f.right, f.forward, f.up,
               Vec3(capWidth * 0.5f, 1.0f, capHeight * 0.5f), Concrete);
        const int pillars = std::max(1, static_cast<int>(std::lround(capWidth / 20.0f)));
        for (int p = 0; p < pillars; ++p)
        {
            const float x =
                -capWidth * 0.5f + capWidth * (static_cast<float>(p) + 0.5f) / static_cast<float>(pillars);
            const Vec3 top = f.Place(x, -thickness - capHeight) + along;
            const float height = top.z - ground;
            AddBox(side, Vec3(top.x, top.y, ground + height * 0.5f), WorldUp, Vec3(1.0f, 0.0f, 0.0f),
                   Vec3(0.0f, 1.0f, 0.0f), Vec3(height * 0.5f, pillarHalf, pillarHalf), Concrete);
        }
        since = 0.0f;
    }
}

// Chevron boards on the outside of every bend of 15 degrees or more, at its entry and every 15
// degrees round it, facing the oncoming car with their arrows pointing the way the road turns.
void TrackDressing::AddChevrons(const std::vector<TrackPiece>& pieces, const TrackSweep& sweep)
{
    const std::vector<TrackFrame>& ends = sweep.GetPieceEnds();
    const float every = 15.0f;
    for (size_t i = 0; i < pieces.size() && i < ends.size(); ++i)
    {
        const TrackPiece& piece = pieces[i];
        if (piece.kind != TrackPiece::Turn || std::fabs(piece.angle) < every)
            continue;
        const TrackFrame start = i == 0 ? TrackFrame() : ends[i - 1];
        const float outer = piece.angle > 0.0f ? 1.0f : -1.0f;
        const float reach = piece.profile.Reach().x;
        const int boards = static_cast<int>(std::floor(std::fabs(piece.angle) / every)) + 1;
        for (int b = 0; b < boards; ++b)
        {
            const float t = std::min(1.0f, static_cast<float>(b) * every / std::fabs(piece.angle));
            const TrackFrame f = TrackSweep::Along(piece, start, t);
            Vec3 forward;
            Vec3 right;
            LevelAxes(f, forward, right);
            const Vec3 edge = f.Place(outer * (reach + 0.3f), 0.0f);
            const Vec3 centre = edge + right * (outer * 1.4f) + WorldUp * 1.8f;
            const Vec3 across = right * 2.8f;
            const Vec3 up = WorldUp * 1.4f;
            const Vec3 corner = centre - across * 0.5f - up * 0.5f;
            // Seen from the oncoming car, u runs left to right: the picture's arrows point right.
            const bool left = piece.angle > 0.0f;
            AddPanel(side, corner - forward * 0.05f, across, up, -forward, Chevrons, left ? 0.5f : 0.0f,
                     left ? 0.0f : 0.5f);
            AddPanel(side, corner + forward * 0.05f, across, up, forward, Concrete, 0.0f, 0.7f);
            for (const float post : {0.15f, 2.65f})
            {
                const Vec3 foot = edge + right * (outer * post);
                const float bottom = -piece.profile.thickness - 0.2f;
                const float height = 1.1f - bottom;
                AddBox(side, foot + WorldUp * (bottom + height * 0.5f), WorldUp, right, forward,
                       Vec3(height * 0.5f, 0.08f, 0.08f), Concrete);
            }
        }
    }
}

// A banner across the road at a checkpoint, high over the gate, on a post at each side.
void TrackDressing::AddBanner(const TrackFrame& frame, const TrackProfile& profile)
{
    Vec3 forward;
    Vec3 right;
    LevelAxes(frame, forward, right);
    const float half = profile.Reach().x + 2.2f;
    const float bottom = 11.0f;
    const float top = 13.4f;
    const float thickness = profile.thickness;
    for (const float s : {-1.0f, 1.0f})
    {
        const float height = top + 0.4f + thickness;
        AddBox(side, frame.position + right * (s * half) + WorldUp * (height * 0.5f - thickness), WorldUp,
               right, forward, Vec3(height * 0.5f, 0.35f, 0.35f), Concrete);
    }
    // Both faces read the same way round; the band repeats every 9.6 (its picture is four times
    // as wide as high).
    const Vec3 corner = frame.position - right * half + WorldUp * bottom;
    const Vec3 across = right * (2.0f * half);
    const Vec3 up = WorldUp * (top - bottom);
    const float repeats = 2.0f * half / ((top - bottom) * 4.0f);
    AddPanel(side, corner - forward * 0.15f, across, up, -forward, Banner, 0.0f, repeats);
    AddPanel(side, corner + forward * 0.15f + across, -across, up, forward, Banner, 0.0f, repeats);
    AddPanel(side, corner + up - forward * 0.15f, across, forward * 0.3f, WorldUp, Concrete, 0.0f, repeats);
    AddPanel(side, corner - forward * 0.15f, across, forward * 0.3f, -WorldUp, Concrete, 0.0f, repeats);
}

// Lamps down the bore of a tunnel whose mouth is at `mouth` and whose bore runs `into` (1 or -1)
// along the mouth's forward: a row along the roof's crown, one along each side of the roof and
// one low on each wall, and a glowing ring round the mouth to show the way in.
void TrackDressing::AddTunnelLamps(const TrackFrame& mouth, float into)
{
    Vec3 forward;
    Vec3 right;
    LevelAxes(mouth, forward, right);
    const Vec3 in = forward * into;
    const Vec3 origin = mouth.position;
    const float arcRadius = TunnelHalfWidth - 0.15f;
    // Cross-section places (x, z) and the inward normals of the rows.
    struct Row
    {
        float x, z, nx, nz, width;
    };
    const float roofAngle = 50.0f * Pi / 180.0f;
    const Row rows[] = {
        {0.0f, TunnelWallHeight + arcRadius, 0.0f, -1.0f, 0.4f},
        {-arcRadius * std::cos(roofAngle), TunnelWallHeight + arcRadius * std::sin(roofAngle),
         std::cos(roofAngle), -std::sin(roofAngle), 0.3f},
        {arcRadius * std::cos(roofAngle), TunnelWallHeight + arcRadius * std::sin(roofAngle),
         -std::cos(roofAngle), -std::sin(roofAngle), 0.3f},
        {-arcRadius, 1.6f, 1.0f, 0.0f, 0.25f},
        {arcRadius, 1.6f, -1.0f, 0.0f, 0.25f},
    };
    for (float d = 2.0f; d + 2.6f <= TunnelLength - 1.0f; d += 4.0f)
        for (const Row& row : rows)
        {
            const Vec3 normal = right * row.nx + WorldUp * row.nz;
            // Across the row: the section's direction at the lamp.
            const Vec3 tangent = right * row.nz - WorldUp * row.nx;
            const Vec3 centre = origin + right * row.x + WorldUp * row.z + in * (d + 1.3f);
            AddPanel(lamps, centre - tangent * (row.width * 0.5f) - in * 1.3f, tangent * row.width, in * 2.6f,
                     normal, Concrete, 0.0f, 1.0f);
        }
    // The ring on the mouth's face, between the bore and the shell a unit outside it.
    const float ring = TunnelHalfWidth + 0.5f;
    const float band = 0.22f;
    const Vec3 out = -in;
    const Vec3 face = origin + out * 0.05f;
    auto place = [&](float x, float z) { return face + right * x + WorldUp * z; };
    for (const float s : {-1.0f, 1.0f})
    {
        const Vec3 low = place(s * (ring - band), 0.0f);
        AddPanel(lamps, low, right * (2.0f * band * s), WorldUp * TunnelWallHeight, out, Concrete, 0.0f,
                 1.0f);
    }
    const int segments = 12;
    for (int k = 0; k < segments; ++k)
    {
        const float a0 = Pi * static_cast<float>(k) / segments;
        const float a1 = Pi * static_cast<float>(k + 1) / segments;
        auto rim = [&](float a, float r)
        { return place(r * std::cos(a), TunnelWallHeight + r * std::sin(a)); };
        AddFacing(lamps, At(rim(a0, ring - band), out, 0.0f, 0.0f), At(rim(a0, ring + band), out, 1.0f, 0.0f),
                  At(rim(a1, ring + band), out, 1.0f, 1.0f), At(rim(a1, ring - band), out, 0.0f, 1.0f));
    }
}

} // namespace Vo
