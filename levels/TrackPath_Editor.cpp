/*
 * Lets a designer edit the track graph in developer pause and draws it there. VReflect offers the
 * fields and buttons; the button actions read the cursor, change the selection and leave most
 * structural changes to ConnectPoints, DeleteEdge and their like. Each paused frame VUpdate draws
 * the graph, lets the component's own object move the active point or turn the active edge, and
 * advances the particles. The remembered object position and last active edge tell a designer's
 * change from a fresh selection, so they are updated after the editing step that compares them.
 */
#include "levels/TrackPath.h"

#include "hexmoor/core/Core.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cstdio>

namespace
{

const Hx::Vec3 Magenta(1.0f, 0.0f, 1.0f);
const Hx::Vec3 UpLineColour(0.0f, 0.5f, 1.0f);
const Hx::Vec3 Blue(0.0f, 0.0f, 1.0f);
const Hx::Vec3 Yellow(1.0f, 1.0f, 0.0f);
const Hx::Vec3 Green(0.0f, 1.0f, 0.0f);
constexpr float UpLineLength = 5.0f;
constexpr float ParticleSpeed = 50.0f;
// Squared distance the own object must move in a frame to carry the active point along.
constexpr float MovedSq = 1e-7f;

// Returns null without a factory, so callers test the result before using it.
Hx::GameObject* Named(const char* name)
{
    return G::Factory ? G::Factory->GetGameObject(name) : nullptr;
}

// Turns a member function into the plain function a button takes. The data pointer must be the
// TrackPath pointer itself, as VReflect passes it, because the cast back from void* adjusts
// nothing for the two base classes.
template <void (TrackPath::*Action)()> void Press(void* data)
{
    (static_cast<TrackPath*>(data)->*Action)();
}

// A failed load needs no handling here, since Load then leaves the graph and the selection alone.
void LoadTrackData(void* data)
{
    auto* path = static_cast<TrackPath*>(data);
    path->Load(path->trackName);
}

void SaveTrackData(void* data)
{
    const auto* path = static_cast<const TrackPath*>(data);
    if (!path->Save(path->trackName))
        std::printf("couldn't save Tracks/%s.trk\n", path->trackName.c_str());
}

} // namespace

// The visitor gets the addresses of the fields, so a selection or count can change between frames
// without passing through any method here. That is why the other methods test indices with IsPoint
// and IsEdge, and UpdateParticles clamps the count.
void TrackPath::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitInt(&activePoint, "active point", nullptr);
    visitor->VVisitInt(&activeEdge, "active edge", nullptr);
    visitor->VVisitInt(&particleCount, "particle_count_", nullptr);
    visitor->VVisitButton(Press<&TrackPath::AddPointAtCursor>, "Add Point", this, nullptr);
    visitor->VVisitButton(Press<&TrackPath::SelectEdge>, "SelectEdge", this, nullptr);
    visitor->VVisitButton(Press<&TrackPath::SelectPoint>, "SelectPoint", this, nullptr);
    visitor->VVisitButton(Press<&TrackPath::DeleteActiveEdge>, "DeleteActiveEdge", this, nullptr);
    visitor->VVisitButton(Press<&TrackPath::SetActiveToStart>, "SetActiveToStart", this, nullptr);
    visitor->VVisitButton(Press<&TrackPath::CleanUp>, "CleanUp", this, nullptr);
    visitor->VVisitButton(Press<&TrackPath::SubdivideActiveEdge>, "SubdivideActiveEdge", this, nullptr);
    visitor->VVisitButton(Press<&TrackPath::ConnectToCursor>, "ConnectPoints", this, nullptr);
    visitor->VVisitFloat(&edgeWidth, "edge_width_", " step = 0.05 ");
    visitor->VVisitFloat(&edgeHeight, "edge_height_", " step = 0.05 ");
    visitor->VVisitString(&trackName, "Track Name", nullptr);
    visitor->VVisitButton(LoadTrackData, "LoadTrackData", this, nullptr);
    visitor->VVisitButton(SaveTrackData, "SaveTrackData", this, nullptr);
    visitor->VVisitButton(Press<&TrackPath::ToggleTrackBounds>, "ToggleTrackBounds", this, nullptr);
}

// Callers are not told when the cursor is missing; they go on with the last position read.
void TrackPath::ReadCursor()
{
    if (Hx::GameObject* cursor = Named("EditorCursor"))
        cursorPosition = cursor->GetTransform().GetPos();
    else
        std::printf("couldn't find EditorCursor!\n");
}

int TrackPath::NearestPointToCursor() const
{
    int nearest = -1;
    float best = 3.4028235e38f;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const float distanceSq = (points[i].Position() - cursorPosition).LengthSq();
        // The strict comparison keeps the lowest index when two points are equally near.
        if (distanceSq < best)
        {
            best = distanceSq;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void TrackPath::AddPointAtCursor()
{
    ReadCursor();
    Point point;
    point.x = cursorPosition.x;
    point.y = cursorPosition.y;
    point.z = cursorPosition.z;
    const int added = static_cast<int>(points.size());
    points.push_back(point);
    // The new point continues from the active edge's end, or else from the active point. With
    // neither, the index is -1, ConnectPoints does nothing and the point stands alone.
    const int from = IsEdge(activeEdge) ? edges[static_cast<size_t>(activeEdge)].to : activePoint;
    ConnectPoints(added, from, Hx::Vec3(0.0f, 0.0f, 1.0f));
    activePoint = added;
}

void TrackPath::SelectPoint()
{
    ReadCursor();
    // The edge must be dropped here, because adding and connecting look at the active edge before
    // the active point.
    activeEdge = -1;
    activePoint = NearestPointToCursor();
}

void TrackPath::SelectEdge()
{
    ReadCursor();
    // The point must be dropped here, because VUpdate edits an active point before it considers an
    // edge.
    activePoint = -1;
    activeEdge = -1;
    float best = 3.4028235e38f;
    for (size_t i = 0; i < edges.size(); ++i)
    {
        const float distanceSq = (EdgeMidpoint(static_cast<int>(i)) - cursorPosition).LengthSq();
        if (distanceSq < best)
        {
            best = distanceSq;
            activeEdge = static_cast<int>(i);
        }
    }
    if (!owner || activeEdge < 0)
        return;
    // The object takes the edge's place and frame at once, since EditActiveEdge reads the up
    // vector from the object. Left as it was, the object would give the newly chosen edge its old
    // tilt.
    owner->GetTransform().SetPos(EdgeMidpoint(activeEdge));
    owner->GetTransform().SetOrient(EdgeFrame(activeEdge));
}

void TrackPath::DeleteActiveEdge()
{
    // The index is passed by value, so DeleteEdge can clear activeEdge while it works. Without an
    // active edge nothing happens.
    DeleteEdge(activeEdge);
}

void TrackPath::SetActiveToStart()
{
    if (!IsPoint(activePoint))
        return;
    // A point that an edge already ends at cannot become the start; ConnectPoints keeps the same
    // rule from the other side by refusing edges that end there.
    for (const Edge& edge : edges)
        if (edge.to == activePoint)
            return;
    start = static_cast<uint32_t>(activePoint);
}

void TrackPath::ConnectToCursor()
{
    int from = -1;
    Hx::Vec3 up(0.0f, 0.0f, 1.0f);
    if (IsEdge(activeEdge))
    {
        // An active edge hands on its up vector as well as its end, so the new edge carries the
        // same tilt on as far as its own direction allows.
        from = edges[static_cast<size_t>(activeEdge)].to;
        up = edges[static_cast<size_t>(activeEdge)].Up();
    }
    else if (IsPoint(activePoint))
        from = activePoint;
    else
        return;
    ReadCursor();
    // With no points, or when the nearest point is the one to connect from, ConnectPoints refuses
    // the pair.
    ConnectPoints(NearestPointToCursor(), from, up);
}

// The frame time passed in is not used; the particles take theirs from the core, or stand still
// without one.
void TrackPath::VUpdate(float)
{
    if (Hx::GameStateManager_::GetCurrentMode() != Hx::ActivationDevPause)
        return;
    DrawGraph();
    if (IsPoint(activePoint))
        EditActivePoint();
    else if (IsEdge(activeEdge))
        EditActiveEdge();
    lastActiveEdge = activeEdge;
    const Hx::Core* core = Hx::Core::GetInstance();
    UpdateParticles(core ? static_cast<float>(core->GetFrameTime()) : 0.0f);
    if (Hx::GameObject* car = Named("Car"))
    {
        DebugSetShapeColor(Yellow);
        DebugDrawPoint(ProjectPoint(car->GetTransform().GetPos()).closestPoint);
    }
    // Taken last, after the edits have placed the object, so that their own snapping does not
    // count as a move in the next frame.
    if (owner)
        objectLastPosition = owner->GetTransform().GetPos();
}

// Works in both directions: an object that moved since the last frame carries the point along, and
// one that stood still is put back on the point. A step of 0.001 is 1e-6 squared and carries it;
// one of 0.0002 is 4e-8 and is undone.
void TrackPath::EditActivePoint()
{
    if (!owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 position = transform.GetPos();
    if ((position - objectLastPosition).LengthSq() > MovedSq)
    {
        MovePoint(activePoint, position);
        return;
    }
    const Hx::Vec3 point = points[static_cast<size_t>(activePoint)].Position();
    transform.SetPos(point);
    // Velocity and previous position are reset too, so the snap leaves no motion behind on the
    // object.
    transform.SetVelocity(Hx::Vec3());
    transform.SetPrevPos(point);
}

void TrackPath::EditActiveEdge()
{
    Edge& edge = edges[static_cast<size_t>(activeEdge)];
    // In the first frame of a selection the bar's values are taken from the edge; after that the
    // edge follows the bar. Without this distinction, choosing an edge of width 12 while the bar
    // shows 20 would widen it at once.
    if (activeEdge == lastActiveEdge)
    {
        edge.width = edgeWidth;
        edge.height = edgeHeight;
        edge.margin = edgeMargin;
    }
    else
    {
        edgeWidth = edge.width;
        edgeHeight = edge.height;
        edgeMargin = edge.margin;
    }
    if (owner)
    {
        const Hx::Vec3 direction = edge.Direction();
        const Hx::Vec3 objectUp = owner->GetTransform().GetOrient().GetColumn(2);
        // Removing the part along the edge leaves a pure turn about it: for direction (0, 1, 0)
        // and object up (0, 0.6, 0.8), the rest is (0, 0, 0.8), normalised to (0, 0, 1). An object
        // whose up lies along the edge leaves the old up in place.
        const Hx::Vec3 part = objectUp - direction * direction.Dot(objectUp);
        if (part.LengthSq() > 1e-12f)
            edge.SetUp(part.Normalize());
        // Writing the frame back leaves the object only its turn about the edge; other rotation is
        // undone.
        owner->GetTransform().SetOrient(EdgeFrame(activeEdge));
    }
    DrawEdgeBounds(activeEdge);
    const Hx::Vec3 from = points[static_cast<size_t>(edge.from)].Position();
    DebugSetLineColor(Yellow);
    DebugDrawLine(from, from + edge.Direction() * edge.length);
}

void TrackPath::DrawGraph() const
{
    DebugSetShapeColor(Magenta);
    DebugSetLineColor(Magenta);
    for (const Point& point : points)
        DebugDrawPoint(point.Position());
    for (const Edge& edge : edges)
        DebugDrawLine(points[static_cast<size_t>(edge.from)].Position(),
                      points[static_cast<size_t>(edge.to)].Position());
    if (!showBounds)
        return;
    for (size_t i = 0; i < edges.size(); ++i)
        DrawEdgeBounds(static_cast<int>(i));
    // DrawEdgeBounds leaves the line colour blue, so it is put back.
    DebugSetLineColor(Magenta);
}

void TrackPath::DrawEdgeBounds(int index) const
{
    const Edge& edge = edges[static_cast<size_t>(index)];
    const Hx::Vec3 midpoint = EdgeMidpoint(index);
    DebugSetLineColor(UpLineColour);
    DebugDrawLine(midpoint, midpoint + edge.Up() * UpLineLength);
    DebugSetLineColor(Blue);
    DebugSetShapeColor(Blue);
    const Hx::Mtx33 frame = EdgeFrame(index);
    // Sizes are half extents in the order of EdgeFrame's columns. Width is already measured to one
    // side, so it is not halved. For width 20, length 100, margin 5 and height 10 they are 20, 55
    // and 5, with the centre raised by 5 so the box stands on the edge, matching ProjectPoint's
    // inside test.
    DebugDrawOrientedBox(Hx::Vec3(edge.width, edge.length * 0.5f + edge.margin, edge.height * 0.5f),
                         midpoint + edge.Up() * (edge.height * 0.5f), frame.m);
}

void TrackPath::UpdateParticles(float dt)
{
    // The count can be edited in the bar but indexes a fixed array.
    particleCount = std::clamp(particleCount, 0, MaxParticles);
    // The clock counts particles due: at rate 10, a step of 0.25 s adds 2.5, enough to release two
    // if that many are inactive, with 0.5 kept for later frames.
    particleClock += particleRate * dt;
    DebugSetShapeColor(Green);
    for (int i = 0; i < particleCount; ++i)
    {
        Particle& particle = particles[static_cast<size_t>(i)];
        if (!IsEdge(particle.edge))
        {
            particle.edge = -1;
            if (particleClock > 1.0f && IsEdge(static_cast<int>(std::min<uint32_t>(start, 0x7fffffff))))
            {
                particleClock -= 1.0f;
                particle.edge = static_cast<int>(start);
                particle.distance = 0.0f;
            }
            continue;
        }
        particle.distance += ParticleSpeed * dt;
        // A chain of edges too short to use up the step (or a corrupt cycle of them) stops the
        // particle for the frame instead of holding the game.
        for (size_t hop = 0; IsEdge(particle.edge) && hop <= edges.size() &&
                             particle.distance > edges[static_cast<size_t>(particle.edge)].length;
             ++hop)
        {
            const Edge& edge = edges[static_cast<size_t>(particle.edge)];
            // What is left of the step carries over to the next edge: at distance 12 on an edge of
            // length 10, the particle enters the next one at 2. Where the track forks,
            // PickFromChain chooses the branch.
            particle.distance -= edge.length;
            particle.edge = PickFromChain(edge.successor);
        }
        // The particle ran off an edge without a successor; it is inactive until released again.
        if (!IsEdge(particle.edge))
        {
            particle.edge = -1;
            continue;
        }
        const Edge& edge = edges[static_cast<size_t>(particle.edge)];
        // If the hop limit ended the loop, the distance may still exceed the edge, so it is held
        // at the end.
        particle.distance = std::min(particle.distance, edge.length);
        particle.position =
            points[static_cast<size_t>(edge.from)].Position() + edge.Direction() * particle.distance;
        DebugDrawPoint(particle.position);
    }
}
