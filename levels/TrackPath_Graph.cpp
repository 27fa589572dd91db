/*
 * Changes the structure of the track graph while keeping its indices consistent. The edges leaving
 * a point form a chain that starts at its firstEdge and runs through nextSibling; an edge's
 * successor caches the head of the chain at its end point. Points and edges are named by list
 * position, so a removal first redirects the links to the removed element and then shifts the
 * higher indices down. New edges start without a successor, and CleanUp fills the caches once the
 * graph has its final shape.
 */
#include "levels/TrackPath.h"

#include <cstdlib>
#include <type_traits>

namespace
{

// Below this length an edge counts as none, and below this squared distance two points as one.
constexpr float ShortestEdge = 0.0001f;
// This one is squared, so points closer than 0.01 are merged, while ShortestEdge is a plain
// length.
constexpr float CoincidentSq = 0.0001f;

// The part of `v` perpendicular to the unit vector `d`, normalised; `fallback` when there is
// none, so that an edge never takes a NaN up.
Hx::Vec3 PerpendicularUp(const Hx::Vec3& v, const Hx::Vec3& d, const Hx::Vec3& fallback)
{
    // Needs `d` to be a unit vector or zero; with a zero `d` the whole of `v` remains and is just
    // normalised.
    const Hx::Vec3 part = v - d * d.Dot(v);
    return part.LengthSq() > 1e-12f ? part.Normalize() : fallback;
}

// After the element at `removed` left a list, an index into it: later ones move down by one,
// one naming the removed element names none.
void Renumber(int32_t& index, int removed)
{
    // An index of -1 matches neither case and stays. With 3 removed, 5 becomes 4, 3 becomes -1 and
    // 2 stays.
    if (index == removed)
        index = -1;
    else if (index > removed)
        --index;
}

} // namespace

Hx::Vec3 TrackPath::EdgeMidpoint(int edge) const
{
    const Edge& chosen = edges[static_cast<size_t>(edge)];
    return (points[static_cast<size_t>(chosen.from)].Position() +
            points[static_cast<size_t>(chosen.to)].Position()) *
           0.5f;
}

// Right-handed for a unit direction and a perpendicular unit up: direction (0, 1, 0) and up (0, 0,
// 1) give (1, 0, 0) as the first column, the identity. The index must name an edge.
Hx::Mtx33 TrackPath::EdgeFrame(int edge) const
{
    const Edge& chosen = edges[static_cast<size_t>(edge)];
    Hx::Mtx33 frame = Hx::Mtx33::Identity();
    frame.SetColumn(chosen.Direction().Cross(chosen.Up()), 0);
    frame.SetColumn(chosen.Direction(), 1);
    frame.SetColumn(chosen.Up(), 2);
    return frame;
}

int TrackPath::LastSibling(int point) const
{
    int edge = points[static_cast<size_t>(point)].firstEdge;
    if (!IsEdge(edge))
        return -1;
    for (size_t step = 0; step < edges.size() && IsEdge(edges[static_cast<size_t>(edge)].nextSibling); ++step)
        edge = edges[static_cast<size_t>(edge)].nextSibling;
    return edge;
}

// Counts the chain, then walks a random number of links from its head. With three edges and a
// random value of 7, 7 % 3 = 1 picks the second. Stopping the count at the number of edges ends
// the walk on a cyclic chain.
int TrackPath::PickFromChain(int first) const
{
    int count = 0;
    for (int edge = first; IsEdge(edge) && count < static_cast<int>(edges.size());
         edge = edges[static_cast<size_t>(edge)].nextSibling)
        ++count;
    if (count == 0)
        return -1;
    int edge = first;
    for (int skip = std::rand() % count; skip > 0; --skip)
        edge = edges[static_cast<size_t>(edge)].nextSibling;
    return edge;
}

void TrackPath::ConnectPoints(int endPoint, int startPoint, const Hx::Vec3& up)
{
    if (!IsPoint(startPoint) || !IsPoint(endPoint) || startPoint == endPoint ||
        endPoint == static_cast<int64_t>(start))
        return;
    Edge edge;
    edge.from = startPoint;
    edge.to = endPoint;
    // An active edge passes its corridor on to the new one; otherwise the bar's values apply.
    const bool copyActive = IsEdge(activeEdge);
    edge.width = copyActive ? edges[static_cast<size_t>(activeEdge)].width : edgeWidth;
    edge.height = copyActive ? edges[static_cast<size_t>(activeEdge)].height : edgeHeight;
    edge.margin = copyActive ? edges[static_cast<size_t>(activeEdge)].margin : edgeMargin;
    const Hx::Vec3 span =
        points[static_cast<size_t>(endPoint)].Position() - points[static_cast<size_t>(startPoint)].Position();
    edge.length = span.Length();
    // Two points in the same place give a zero direction instead of a division by zero; CleanUp
    // later removes such an edge.
    const Hx::Vec3 direction = edge.length > 0.0f ? span * (1.0f / edge.length) : Hx::Vec3();
    edge.SetDirection(direction);
    edge.SetUp(PerpendicularUp(up, direction, Hx::Vec3(0.0f, 0.0f, 1.0f)));
    const int index = static_cast<int>(edges.size());
    // Adding at the tail leaves firstEdge alone when the chain has edges, so successors cached for
    // edges that end at this point still name its head.
    const int last = LastSibling(startPoint);
    edges.push_back(edge);
    if (last < 0)
        points[static_cast<size_t>(startPoint)].firstEdge = index;
    else
        edges[static_cast<size_t>(last)].nextSibling = index;
}

void TrackPath::DeleteEdge(int edge)
{
    if (!IsEdge(edge))
        return;
    // A copy, because its links are still needed while the list is changed and its element erased.
    const Edge removed = edges[static_cast<size_t>(edge)];
    Point& from = points[static_cast<size_t>(removed.from)];
    // The head moves on before the loop below, which reads firstEdge for successors that named the
    // removed edge.
    if (from.firstEdge == edge)
        from.firstEdge = removed.nextSibling;
    // A sibling or successor that named the removed edge takes what follows it, so the chains
    // stay whole rather than naming a neighbour after the renumbering.
    for (Edge& other : edges)
    {
        if (other.nextSibling == edge)
            other.nextSibling = removed.nextSibling;
        if (other.successor == edge)
            other.successor = points[static_cast<size_t>(other.to)].firstEdge;
    }
    // Shifting comes after relinking. When 5 leaves the chain 2, 5, 7, edge 2 first names 7, then
    // 6, which is where edge 7 ends up after the erase.
    for (Edge& other : edges)
    {
        Renumber(other.successor, edge);
        Renumber(other.nextSibling, edge);
    }
    for (Point& point : points)
        Renumber(point.firstEdge, edge);
    Renumber(activeEdge, edge);
    // Shifted together with activeEdge, so that EditActiveEdge does not take a mere renumbering
    // for a new selection.
    Renumber(lastActiveEdge, edge);
    edges.erase(edges.begin() + edge);
}

void TrackPath::CleanUp()
{
    // Short edges go first, so points that lose their last edge are found unused below. Running
    // backwards keeps the indices still to be visited unchanged by each removal.
    for (int edge = static_cast<int>(edges.size()) - 1; edge >= 0; --edge)
        if (edges[static_cast<size_t>(edge)].length < ShortestEdge)
            DeleteEdge(edge);

    std::vector<bool> used(points.size(), false);
    for (const Edge& edge : edges)
        used[static_cast<size_t>(edge.from)] = used[static_cast<size_t>(edge.to)] = true;
    // Backwards again, so `used` still matches the points not yet visited. Only points without
    // edges are removed, as RemovePoint requires for a replacement of -1.
    for (int point = static_cast<int>(points.size()) - 1; point >= 0; --point)
        if (!used[static_cast<size_t>(point)])
            RemovePoint(point, -1);

    for (int kept = 0; kept < static_cast<int>(points.size()); ++kept)
        for (int other = kept + 1; other < static_cast<int>(points.size());)
        {
            if ((points[static_cast<size_t>(other)].Position() - points[static_cast<size_t>(kept)].Position())
                    .LengthSq() >= CoincidentSq)
            {
                ++other;
                continue;
            }
            // The chain of the point about to go is hung on the end of the kept one's while both
            // indices are still valid. After the removal the next point slides into `other`, so it
            // is not advanced.
            const int chain = points[static_cast<size_t>(other)].firstEdge;
            const int last = LastSibling(kept);
            if (last < 0)
                points[static_cast<size_t>(kept)].firstEdge = chain;
            else
                edges[static_cast<size_t>(last)].nextSibling = chain;
            RemovePoint(other, kept);
        }

    // Done last, since the merges above can change which edge heads a chain.
    for (Edge& edge : edges)
        edge.successor = points[static_cast<size_t>(edge.to)].firstEdge;
}

void TrackPath::RemovePoint(int point, int replacement)
{
    // Compares as 64-bit because it serves both the signed edge ends and the unsigned start. The
    // replacement is written without a shift, so it must be lower than the removed point, as in
    // CleanUp: with 4 replaced by 1, 4 becomes 1 and 6 becomes 5.
    const auto renumber = [point, replacement](auto& index)
    {
        if (static_cast<int64_t>(index) == point)
            index = static_cast<std::remove_reference_t<decltype(index)>>(replacement);
        else if (static_cast<int64_t>(index) > point)
            --index;
    };
    for (Edge& edge : edges)
    {
        renumber(edge.from);
        renumber(edge.to);
    }
    // The start names a point too and follows it; when its point goes it keeps its number.
    if (replacement >= 0 || static_cast<int64_t>(start) != point)
        renumber(start);
    Renumber(activePoint, point);
    points.erase(points.begin() + point);
}

void TrackPath::MovePoint(int point, const Hx::Vec3& position)
{
    if (!IsPoint(point))
        return;
    Point& moved = points[static_cast<size_t>(point)];
    moved.x = position.x;
    moved.y = position.y;
    moved.z = position.z;
    for (Edge& edge : edges)
    {
        if (edge.from != point && edge.to != point)
            continue;
        const Hx::Vec3 span = points[static_cast<size_t>(edge.to)].Position() -
                              points[static_cast<size_t>(edge.from)].Position();
        edge.length = span.Length();
        // With its ends in one place the edge keeps its old direction and up, so a later move
        // still has an up vector to work from.
        if (edge.length <= 0.0f)
            continue;
        const Hx::Vec3 direction = span * (1.0f / edge.length);
        edge.SetDirection(direction);
        edge.SetUp(PerpendicularUp(edge.Up(), direction, edge.Up()));
    }
}

void TrackPath::SubdivideActiveEdge()
{
    if (!IsEdge(activeEdge))
        return;
    const int split = activeEdge;
    // Both new indices are taken before the lists grow, so the point can name its edge before that
    // edge exists.
    const int middle = static_cast<int>(points.size());
    const int added = static_cast<int>(edges.size());
    const Hx::Vec3 midpoint = EdgeMidpoint(split);
    Point point;
    point.x = midpoint.x;
    point.y = midpoint.y;
    point.z = midpoint.z;
    point.firstEdge = added;
    points.push_back(point);
    // A copy, since push_back may move the list. It keeps the corridor, direction and old
    // successor, but is the sole edge leaving the middle and so has no sibling.
    Edge second = edges[static_cast<size_t>(split)];
    second.from = middle;
    second.length *= 0.5f;
    second.nextSibling = -1;
    edges.push_back(second);
    Edge& first = edges[static_cast<size_t>(split)];
    first.to = middle;
    first.length *= 0.5f;
    first.successor = added;
    activeEdge = -1;
    // The selection passes to the new point, so moving the object next bends the track there.
    activePoint = middle;
}
