/*
 * Reads and writes the track graph as one binary file and finds where a position lies along the
 * graph. At initialisation the track name picks the file; Load parses it into local lists, checks
 * the indices the records hold and then moves the lists in, so a refused file leaves the old graph
 * in use. Save writes the fields in the order Load reads them, so a change to one needs the same
 * change in the other. ProjectPoint indexes points by the edges' own fields without a test and
 * relies on those being valid.
 */
#include "levels/TrackPath.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "levels/autogen/LevelChunk.h"
#include "platform/AtomicFileWriter.h"
#include "platform/PathResolver.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

static_assert(sizeof(TrackPath::Point) == 16, "a point is stored whole in the track file");
static_assert(sizeof(TrackPath::Edge) == 56, "an edge is stored whole in the track file");
// Records are copied between memory and file byte for byte, with no swapping, so the machine's
// byte order must be the file's.
static_assert(std::endian::native == std::endian::little, "track files are little-endian");

namespace
{

constexpr char Header[10] = {'T', 'R', 'A', 'C', 'K', 'F', 'I', 'L', 'E', '\0'};

// Reads whole records from the file's bytes; false once the bytes run out.
class RecordReader
{
public:
    // Keeps a reference, so the string must outlive the reader.
    explicit RecordReader(const std::string& bytes) : bytes(bytes) {}

    template <typename T> bool Read(T& value)
    {
        // `at` never passes the size, so this unsigned subtraction cannot wrap.
        if (bytes.size() - at < sizeof(T))
            return false;
        std::memcpy(&value, bytes.data() + at, sizeof(T));
        at += sizeof(T);
        return true;
    }

    template <typename T> bool ReadList(std::vector<T>& list)
    {
        uint32_t count = 0;
        // Dividing the bytes left avoids an overflowing product and refuses a huge count before
        // resize allocates for it: with 40 bytes left, at most two 16-byte points pass. The reads
        // below then cannot run short.
        if (!Read(count) || count > (bytes.size() - at) / sizeof(T))
            return false;
        list.resize(count);
        for (T& value : list)
            Read(value);
        return true;
    }

private:
    const std::string& bytes;
    size_t at = 0;
};

// -1 means "none" and passes. The count is compared as a signed 64-bit number, since an unsigned
// comparison would turn a negative index into a huge one.
bool InRange(int32_t index, size_t count)
{
    return index >= -1 && index < static_cast<int64_t>(count);
}

} // namespace

void TrackPath::VInitialize(int)
{
    // Particles go back to inactive first, so none keeps an edge number from before the load.
    particles.fill(Particle());
    Load(trackName);
}

void TrackPath::VSerialize(Hx::IStream* stream, unsigned)
{
    // The graph itself does not go through the stream; the name must be set before VInitialize
    // uses it.
    stream->Serialize(trackName, "TrackName", "String");
}

// Finds the nearest edge by clamping the point's distance along each one to its ends, then tests
// the corridor of that edge alone. Without edges, closestPoint is the given point itself.
TrackPath::Projection TrackPath::ProjectPoint(const Hx::Vec3& point) const
{
    Projection answer;
    answer.closestPoint = point;
    float best = 3.4028235e38f;
    for (size_t i = 0; i < edges.size(); ++i)
    {
        const Edge& edge = edges[i];
        const Hx::Vec3 a = points[static_cast<size_t>(edge.from)].Position();
        const Hx::Vec3 d = edge.Direction();
        // The upper limit is held at zero or more because std::clamp needs its limits in order. On
        // an edge of length 100, a point 130 along it gives t = 100, the edge's end.
        const float t = std::clamp(d.Dot(point - a), 0.0f, std::max(edge.length, 0.0f));
        const Hx::Vec3 q = a + d * t;
        const float distanceSq = (point - q).LengthSq();
        if (distanceSq < best)
        {
            best = distanceSq;
            answer.edge = static_cast<int>(i);
            answer.distance = t;
            answer.closestPoint = q;
        }
    }
    if (answer.edge < 0)
        return answer;
    const Edge& edge = edges[static_cast<size_t>(answer.edge)];
    const Hx::Vec3 offset = point - points[static_cast<size_t>(edge.from)].Position();
    const Hx::Vec3 d = edge.Direction();
    const Hx::Vec3 up = edge.Up();
    // Measured again without the clamp, since the corridor reaches past both ends by the margin:
    // with margin 5, a point 3 before the start has t = 0 but along = -3 and can still be inside.
    const float along = d.Dot(offset);
    const float height = up.Dot(offset);
    answer.inside = along >= -edge.margin && along <= edge.length + edge.margin && height >= 0.0f &&
                    height <= edge.height && std::fabs(d.Cross(up).Dot(offset)) <= edge.width;
    return answer;
}

Hx::Vec3 TrackPath::EdgeDirection(int edge) const
{
    if (edge < 0 || edge >= static_cast<int>(edges.size()))
        return Hx::Vec3();
    return edges[static_cast<size_t>(edge)].Direction();
}

// A short file or one whose edges name points or edges it does not hold is refused as a whole:
// every later step indexes the lists by those fields.
bool TrackPath::Load(const std::string& name)
{
    if (!Vo::LevelChunk::IsSafeName(name))
    {
        Debug::Log(__FILE__, __LINE__, "TrackPath::Load", "\"%s\" is no track name: nothing loaded",
                   name.c_str());
        return false;
    }
    const std::string path = "Tracks/" + name + ".trk";
    std::ifstream file(Platform::ResolvePath(path), std::ios::binary);
    if (!file)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The size is tested first because memcmp reads the full ten bytes, the closing zero included.
    if (bytes.size() < sizeof Header || std::memcmp(bytes.data(), Header, sizeof Header) != 0)
        return false;
    const std::string body = bytes.substr(sizeof Header);
    RecordReader reader(body);
    uint32_t readStart = 0;
    uint32_t readReserved = 0;
    std::vector<Point> readPoints;
    std::vector<Edge> readEdges;
    if (!reader.Read(readStart) || !reader.Read(readReserved) || !reader.ReadList(readPoints) ||
        !reader.ReadList(readEdges))
    {
        Debug::Log(__FILE__, __LINE__, "TrackPath::Load", "%s is cut short: the track stays as it was",
                   path.c_str());
        return false;
    }
    for (const Point& point : readPoints)
        if (!InRange(point.firstEdge, readEdges.size()))
        {
            Debug::Log(__FILE__, __LINE__, "TrackPath::Load",
                       "%s names an edge it does not hold: the track stays as it was", path.c_str());
            return false;
        }
    // InRange lets -1 through, which suits the two links but not the ends: an edge must have both
    // its points, so these are tested against zero as well.
    for (const Edge& edge : readEdges)
        if (edge.from < 0 || edge.to < 0 || !InRange(edge.from, readPoints.size()) ||
            !InRange(edge.to, readPoints.size()) || !InRange(edge.successor, readEdges.size()) ||
            !InRange(edge.nextSibling, readEdges.size()))
        {
            Debug::Log(__FILE__, __LINE__, "TrackPath::Load",
                       "%s names a point or edge it does not hold: the track stays as it was", path.c_str());
            return false;
        }
    start = readStart;
    reserved = readReserved;
    points = std::move(readPoints);
    edges = std::move(readEdges);
    // The selection named the old graph: kept, it would hand an edge of the new one the old
    // edge's corridor.
    activePoint = activeEdge = lastActiveEdge = -1;
    return true;
}

bool TrackPath::Save(const std::string& name) const
{
    if (!Vo::LevelChunk::IsSafeName(name))
    {
        Debug::Log(__FILE__, __LINE__, "TrackPath::Save", "\"%s\" is no track name: nothing saved",
                   name.c_str());
        return false;
    }
    Platform::AtomicFileWriter writer;
    FILE* file = writer.Open("Tracks/" + name + ".trk");
    if (!file)
        return false;
    const uint32_t pointCount = static_cast<uint32_t>(points.size());
    const uint32_t edgeCount = static_cast<uint32_t>(edges.size());
    // The chain stops at the first short write. An empty list still passes, as fwrite then returns
    // 0, which equals the list's size.
    const bool written = std::fwrite(Header, sizeof Header, 1, file) == 1 &&
                         std::fwrite(&start, sizeof start, 1, file) == 1 &&
                         std::fwrite(&reserved, sizeof reserved, 1, file) == 1 &&
                         std::fwrite(&pointCount, sizeof pointCount, 1, file) == 1 &&
                         std::fwrite(points.data(), sizeof(Point), points.size(), file) == points.size() &&
                         std::fwrite(&edgeCount, sizeof edgeCount, 1, file) == 1 &&
                         std::fwrite(edges.data(), sizeof(Edge), edges.size(), file) == edges.size();
    if (!written)
        writer.MarkFailed();
    return writer.Commit();
}
