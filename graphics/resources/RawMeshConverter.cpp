/*
 * Turns a Raw mesh file, a list of loose triangle corners, into the bytes of a version 6 mesh file
 * with shared vertices and 16-bit indices. Convert runs the steps in a fixed order over shared
 * members: corners are read and checked, grouped into smoothing sets, turned onto the sets'
 * normals and numbered by connected piece. Only then are equal corners merged, because merging
 * compares the turned normals and the piece numbers. The index list is built from the merge's
 * remap table, and Write lays everything out in the order MeshFileReader reads it. Smoothing and
 * merging both find their matches through PositionGrid.
 */
#include "graphics/resources/RawMeshConverter.h"

#include "graphics/resources/PositionBounds.h"
#include "hexmoor/math/Mtx33.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

namespace Hx
{

static_assert(sizeof(Vec3) == 12, "raw mesh corners copy vectors as three packed floats");

namespace
{

// In radians; used for version 1000 files, which carry no angle of their own.
constexpr float DefaultMaxAngle = 0.01f;
constexpr float DegreesToRadians = 0.017453292f;
constexpr float EqualSq = 1e-8f;
constexpr float TangentMergeAngle = 0.7853982f;
// Must match what Write puts out for each vertex, 64 bytes in all: position 12, normal and piece
// 16, colour 4, u and v 8, tangent 12, binormal 12.
constexpr char OutputFormat[] = "p3n4ccu2t3b3";

// Positions bucketed into cells much wider than the equality limit: everything within the
// limit of a point lies in its cell or a neighbouring one. Lookups then touch a few
// candidates instead of every earlier entry, and still find the earliest entry that matches,
// so the result is the same as a walk over all entries in order.
class PositionGrid
{
public:
    // Indices must be added in rising order, as both callers do by passing the size of a growing
    // list; FindFirst relies on it to leave a cell early.
    void Add(const Vec3& p, int index) { cells[CellOf(p)].push_back(index); }

    template <typename Matches> int FindFirst(const Vec3& p, Matches matches) const
    {
        const Cell centre = CellOf(p);
        int best = -1;
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz)
                {
                    const auto found = cells.find({centre.x + dx, centre.y + dy, centre.z + dz});
                    if (found == cells.end())
                        continue;
                    for (int index : found->second)
                    {
                        if (best >= 0 && index >= best)
                            break;
                        if (matches(index))
                        {
                            best = index;
                            break;
                        }
                    }
                }
        return best;
    }

private:
    struct Cell
    {
        int64_t x;
        int64_t y;
        int64_t z;
        bool operator==(const Cell& b) const { return x == b.x && y == b.y && z == b.z; }
    };
    struct CellHash
    {
        size_t operator()(const Cell& c) const
        {
            // Unsigned arithmetic: the products of far coordinates wrap instead of overflowing.
            return static_cast<size_t>(static_cast<uint64_t>(c.x) * 73856093u) ^
                   static_cast<size_t>(static_cast<uint64_t>(c.y) * 19349663u) ^
                   static_cast<size_t>(static_cast<uint64_t>(c.z) * 83492791u);
        }
    };

    static int64_t Coordinate(float value)
    {
        // Clamped so that far and non-finite values still land in some cell; a NaN position
        // matches nothing anyway.
        constexpr double limit = 1e15;
        // Cells are 1/1024 wide, about ten times the equality distance of 0.0001. For example
        // 0.49995 falls in cell 511 and 0.5 in cell 512, which is why the neighbours are searched
        // too.
        const double scaled = std::floor(static_cast<double>(value) * 1024.0);
        if (std::isnan(scaled))
            return 0;
        return static_cast<int64_t>(std::clamp(scaled, -limit, limit));
    }
    static Cell CellOf(const Vec3& p) { return {Coordinate(p.x), Coordinate(p.y), Coordinate(p.z)}; }

    std::unordered_map<Cell, std::vector<int>, CellHash> cells;
};

void Refuse(const char* name, const std::string& why)
{
    std::printf("%s is a damaged Raw mesh file: %s\n", name, why.c_str());
}

void Append(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

template <typename T> void AppendValue(std::vector<uint8_t>& out, T value)
{
    Append(out, &value, sizeof(value));
}

} // namespace

bool RawMeshConverter::Convert(const char* name, const uint8_t* data, size_t size,
                               std::vector<uint8_t>& meshFile)
{
    // Cleared first so that one converter can serve several files, and so that meshFile stays
    // empty when a file is refused.
    meshFile.clear();
    corners.clear();
    sets.clear();
    vertices.clear();
    remap.clear();
    indices.clear();
    groupEnds.clear();

    std::printf("max angle: %f\n", DefaultMaxAngle);
    if (!ReadCorners(name, data, size))
        return false;
    ComputeBounds();
    BuildSmoothingSets();
    SmoothNormals();
    TurnCorners();
    NumberPieces();
    MergeVertices();
    // MergeVertices may have stopped early with remap incomplete, so BuildIndices must not run in
    // that case.
    if (vertices.size() > MaxVertices)
    {
        std::printf("%s has %zu different vertices, more than 16-bit indices reach\n", name, vertices.size());
        return false;
    }
    BuildIndices();
    std::printf("verts: %zu  indeces: %zu\n", vertices.size(), indices.size());
    Write(meshFile);
    return true;
}

bool RawMeshConverter::ReadCorners(const char* name, const uint8_t* data, size_t size)
{
    size_t at = 0;
    auto read = [&](void* out)
    {
        if (size - at < 4)
            return false;
        std::memcpy(out, data + at, 4);
        at += 4;
        return true;
    };
    int32_t version = 0;
    if (!read(&version) || (version != 1000 && version != 1001))
    {
        std::printf("%s is not a valid Raw mesh file!\n", name);
        return false;
    }
    maxAngle = DefaultMaxAngle;
    if (version == 1001)
    {
        float degrees = 0.0f;
        if (!read(&degrees))
        {
            Refuse(name, "the file ends before its maximum angle");
            return false;
        }
        maxAngle = degrees * DegreesToRadians;
    }
    uint32_t triangles = 0;
    if (!read(&triangles))
    {
        Refuse(name, "the file ends before its triangle count");
        return false;
    }
    // In 64 bits, since three times a large 32-bit triangle count would wrap and slip under the
    // size check.
    const uint64_t cornerCount = static_cast<uint64_t>(triangles) * 3;
    if (cornerCount * RawMeshCorner::FileSize > size - at)
    {
        Refuse(name, std::to_string(triangles) + " triangles need more bytes than the file holds");
        return false;
    }
    if (triangles == 0)
    {
        Refuse(name, "it holds no triangle");
        return false;
    }
    std::printf("verts: %u\n", static_cast<unsigned>(cornerCount));
    corners.resize(static_cast<size_t>(cornerCount));
    groupCount = 0;
    for (size_t i = 0; i < corners.size(); ++i)
    {
        Corner& corner = corners[i];
        corner.Read(data + at + i * RawMeshCorner::FileSize);
        if (corner.group < 0 || corner.group >= MaxGroups)
        {
            Refuse(name, "corner " + std::to_string(i) + " names group " + std::to_string(corner.group) +
                             ", outside 0.." + std::to_string(MaxGroups - 1));
            return false;
        }
        // The triangle's first corner is i - i % 3, so corner 7 is compared with corner 6.
        // BuildIndices sorts corners by group one at a time and would tear a mixed triangle apart.
        if (i % 3 != 0 && corner.group != corners[i - i % 3].group)
        {
            Refuse(name, "triangle " + std::to_string(i / 3) + " lies in more than one group");
            return false;
        }
        // Group numbers that are skipped still count: with groups 0 and 2 in use there are three
        // groups, the second empty.
        groupCount = std::max(groupCount, corner.group + 1);
    }
    return true;
}

void RawMeshConverter::ComputeBounds()
{
    PositionBounds bounds;
    for (const Corner& corner : corners)
        bounds.Add(corner.position);
    minimum = bounds.minimum;
    maximum = bounds.maximum;
    radius = bounds.Radius();
}

// A corner joins the earliest set at its position whose normal sum lies within the maximum
// angle of its own normal.
void RawMeshConverter::BuildSmoothingSets()
{
    // The result depends on the corner order, since each set's sum grows as corners join. With a
    // limit of 0.01 and unit normals at 0 and 0.008 radians the sum points to 0.004, so a third at
    // 0.012 still joins.
    PositionGrid grid;
    for (size_t i = 0; i < corners.size(); ++i)
    {
        Corner& corner = corners[i];
        const int found =
            grid.FindFirst(corner.position,
                           [&](int s)
                           {
                               return (sets[s].position - corner.position).LengthSq() < EqualSq &&
                                      sets[s].normal.DotAngleRadians(corner.normal) <= maxAngle;
                           });
        if (found >= 0)
        {
            sets[found].normal = sets[found].normal + corner.normal;
            sets[found].members.push_back(static_cast<int>(i));
            corner.set = found;
            continue;
        }
        corner.set = static_cast<int>(sets.size());
        grid.Add(corner.position, corner.set);
        SmoothingSet set;
        set.position = corner.position;
        set.normal = corner.normal;
        set.members.push_back(static_cast<int>(i));
        sets.push_back(std::move(set));
    }
}

// Each member's normal counts with the angle of its corner within its triangle.
void RawMeshConverter::SmoothNormals()
{
    for (SmoothingSet& set : sets)
    {
        Vec3 weighted;
        for (int c : set.members)
        {
            // Corners lie in threes: for corner 7 the triangle starts at 6, the next corner is 8
            // and the previous one is 6.
            const int first = c - c % 3;
            const Vec3& p = corners[c].position;
            const Vec3 toNext = corners[first + (c + 1) % 3].position - p;
            const Vec3 toPrevious = corners[first + (c + 2) % 3].position - p;
            // Weighting by angle keeps the result independent of how a flat face is cut: a
            // right-angled corner split evenly by a diagonal counts as two halves of 45 degrees.
            const float angle = toNext.DotAngleRadians(toPrevious);
            // A degenerate triangle has no angle to give.
            if (std::isfinite(angle))
                weighted = weighted + corners[c].normal * angle;
        }
        const float lengthSq = weighted.LengthSq();
        // The unit normal comes from the weighted sum, else from the plain sum; failing both it is
        // zero, and TurnCorners then leaves the corners as they are.
        if (lengthSq > 0.0f && std::isfinite(lengthSq))
            set.normal = weighted / std::sqrt(lengthSq);
        else if (set.normal.LengthSq() > 0.0f && std::isfinite(set.normal.LengthSq()))
            set.normal = set.normal / std::sqrt(set.normal.LengthSq());
        else
            set.normal = Vec3();
    }
}

// The normal turns onto the set's normal about their common perpendicular, and the tangent
// frame turns with it.
void RawMeshConverter::TurnCorners()
{
    for (Corner& corner : corners)
    {
        const Vec3& s = sets[corner.set].normal;
        const Vec3 axis = corner.normal.Cross(s);
        const float lengthSq = axis.LengthSq();
        // Below a sine of about 0.0001 the normals count as aligned and nothing turns. The negated
        // test skips a NaN length as well.
        if (!(lengthSq >= EqualSq))
            continue;
        const float length = std::sqrt(lengthSq);
        // For unit normals the length is the sine of the angle between them: 0.5 gives 0.5236
        // radians, 30 degrees. Rounding can push it just over 1, where asin has no value.
        const Mtx33 turn = Mtx33::Rotate(axis.x / length, axis.y / length, axis.z / length,
                                         std::asin(std::min(length, 1.0f)));
        corner.normal = turn.MultVec(corner.normal);
        corner.tangent = turn.MultVec(corner.tangent);
        corner.binormal = turn.MultVec(corner.binormal);
    }
}

void RawMeshConverter::NumberPieces()
{
    // A piece is a patch of sets joined by triangles. On a cube with flat faces each face has four
    // sets, one per corner position, joined by its two triangles, so there are six pieces.
    unsigned piece = 0;
    for (size_t s = 0; s < sets.size(); ++s)
    {
        if (sets[s].piece != -1)
            continue;
        // Numbers run from 0 to 255 and start over, so the 257th piece is 0 again; -1 stays free
        // as the mark of a set not yet reached.
        FloodPiece(static_cast<int>(s), static_cast<int>(piece % 256));
        ++piece;
    }
    std::printf("norm Ids: %u\n", piece);
}

// Sets reached through shared triangles take the same number; an explicit stack keeps
// large meshes off the call stack.
void RawMeshConverter::FloodPiece(int start, int piece)
{
    std::vector<int> pending = {start};
    while (!pending.empty())
    {
        const int s = pending.back();
        pending.pop_back();
        // A set can be pushed by several triangles before it is taken up; the first visit numbers
        // it and the others stop here.
        if (sets[s].piece != -1)
            continue;
        sets[s].piece = piece;
        for (int c : sets[s].members)
        {
            const int first = c - c % 3;
            corners[c].piece = piece;
            for (int other : {first + (c + 1) % 3, first + (c + 2) % 3})
            {
                corners[other].piece = piece;
                if (sets[corners[other].set].piece == -1)
                    pending.push_back(corners[other].set);
            }
        }
    }
}

void RawMeshConverter::MergeVertices()
{
    PositionGrid grid;
    remap.resize(corners.size());
    for (size_t i = 0; i < corners.size(); ++i)
    {
        const Corner& corner = corners[i];
        const int found =
            grid.FindFirst(corner.position,
                           [&](int v)
                           {
                               // Tangent and binormal may differ by up to 45 degrees because they
                               // are averaged afterwards; the other values must agree, since the
                               // first corner's are kept. For u and v the combined distance
                               // counts: 0.00008 off in both gives 1.28e-8 and stays apart.
                               const Corner& unique = vertices[v];
                               const float du = corner.u - unique.u;
                               const float dv = corner.v - unique.v;
                               return (corner.position - unique.position).LengthSq() < EqualSq &&
                                      (corner.normal - unique.normal).LengthSq() < EqualSq &&
                                      corner.piece == unique.piece && corner.color == unique.color &&
                                      du * du + dv * dv < EqualSq &&
                                      corner.tangent.DotAngleRadians(unique.tangent) <= TangentMergeAngle &&
                                      corner.binormal.DotAngleRadians(unique.binormal) <= TangentMergeAngle &&
                                      corner.group == unique.group;
                           });
        if (found >= 0)
        {
            vertices[found].tangent = vertices[found].tangent + corner.tangent;
            vertices[found].binormal = vertices[found].binormal + corner.binormal;
            remap[i] = static_cast<uint32_t>(found);
            continue;
        }
        remap[i] = static_cast<uint32_t>(vertices.size());
        grid.Add(corner.position, static_cast<int>(vertices.size()));
        vertices.push_back(corner);
        // Past this many the mesh is refused; stop merging early.
        if (vertices.size() > MaxVertices)
            return;
    }
    for (Corner& unique : vertices)
    {
        if (unique.tangent.LengthSq() > 0.0f)
            unique.tangent.NormalizeThis();
        if (unique.binormal.LengthSq() > 0.0f)
            unique.binormal.NormalizeThis();
    }
}

void RawMeshConverter::BuildIndices()
{
    // Corners keep their file order within a group, so each triangle stays three indices in a row.
    // The indices fit 16 bits because Convert has already refused larger vertex counts.
    std::vector<std::vector<uint16_t>> byGroup(static_cast<size_t>(groupCount));
    for (size_t i = 0; i < corners.size(); ++i)
        byGroup[static_cast<size_t>(corners[i].group)].push_back(static_cast<uint16_t>(remap[i]));
    for (const std::vector<uint16_t>& group : byGroup)
    {
        indices.insert(indices.end(), group.begin(), group.end());
        // Running totals: groups of 30, 0 and 60 indices give 30, 30 and 90.
        groupEnds.push_back(static_cast<uint32_t>(indices.size()));
    }
}

void RawMeshConverter::Write(std::vector<uint8_t>& out) const
{
    out.reserve(64 + 4 * groupEnds.size() + 2 * indices.size() + 64 * vertices.size());
    AppendValue<int32_t>(out, 6);
    // The size takes in the closing NUL, which MeshFileReader searches for.
    Append(out, OutputFormat, sizeof(OutputFormat));
    AppendValue<int32_t>(out, groupCount);
    // The first group starts at 0, and each end doubles as the next group's start; the last end
    // stands where the reader expects the index count. Two groups of 30 and 60 indices give 2, 0,
    // 30, 90.
    AppendValue<int32_t>(out, 0);
    for (uint32_t end : groupEnds)
        AppendValue<int32_t>(out, static_cast<int32_t>(end));
    AppendValue<int32_t>(out, static_cast<int32_t>(vertices.size()));
    Append(out, indices.data(), indices.size() * 2);
    for (const Corner& v : vertices)
    {
        Append(out, &v.position, 12);
        Append(out, &v.normal, 12);
        AppendValue<float>(out, static_cast<float>(v.piece));
        AppendValue<uint32_t>(out, v.color);
        AppendValue<float>(out, v.u);
        AppendValue<float>(out, v.v);
        Append(out, &v.tangent, 12);
        Append(out, &v.binormal, 12);
    }
    AppendValue<float>(out, radius);
    Append(out, &minimum, 12);
    Append(out, &maximum, 12);
}

} // namespace Hx
