#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"
#include "vehicle/ITrackPath.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The centre line of a race track as a graph of points joined by straight edges, each edge a
// box-shaped corridor (width to either side, height above, margin beyond its ends). A level
// puts it on the object "track"; the car projects itself on it for its wrong-way and reset
// hints. The graph is read from "Tracks/<name>.trk" when the component initialises. In
// developer pause the component is also the path's editor: its bar's buttons edit the graph at
// the editor cursor, its own object moves the active point or turns the active edge, and
// particles run along the path.
class TrackPath : public Hx::IUpdateComponent, public Vo::ITrackPath
{
public:
    static constexpr int ComponentId = Hx::CID_TrackPath;

    // Stored whole in the track file: 16 bytes.
    struct Point
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        int32_t firstEdge = -1;

        Hx::Vec3 Position() const { return Hx::Vec3(x, y, z); }
    };

    // Stored whole in the track file: 56 bytes.
    struct Edge
    {
        int32_t from = 0;
        int32_t to = 0;
        float width = 0.0f;
        float height = 0.0f;
        float margin = 0.0f;
        float length = 0.0f;
        float direction[3] = {0.0f, 0.0f, 0.0f};
        float up[3] = {0.0f, 0.0f, 0.0f};
        int32_t successor = -1;
        int32_t nextSibling = -1;

        Hx::Vec3 Direction() const { return Hx::Vec3(direction[0], direction[1], direction[2]); }
        Hx::Vec3 Up() const { return Hx::Vec3(up[0], up[1], up[2]); }
        void SetDirection(const Hx::Vec3& v) { direction[0] = v.x, direction[1] = v.y, direction[2] = v.z; }
        void SetUp(const Hx::Vec3& v) { up[0] = v.x, up[1] = v.y, up[2] = v.z; }
    };

    struct Particle
    {
        Hx::Vec3 position;
        // -1 while inactive.
        int edge = -1;
        float distance = 0.0f;
    };

    static constexpr int MaxParticles = 256;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    Projection ProjectPoint(const Hx::Vec3& point) const override;
    Hx::Vec3 EdgeDirection(int edge) const override;
    // True when the file opened, carried the header and held a whole, consistent graph, which
    // then replaces this one and clears the selection; otherwise the graph stays as it was.
    bool Load(const std::string& name);
    // Writes the whole graph to "Tracks/<name>.trk", replacing the file whole or not at all;
    // false when it could not be written.
    bool Save(const std::string& name) const;

    // Adds an edge from `startPoint` to `endPoint` at the end of the start point's chain; nothing
    // happens for an index that names no point, a loop, or an edge that would end at the start.
    void ConnectPoints(int endPoint, int startPoint, const Hx::Vec3& up);
    // Removes the edge and renumbers the later ones wherever they are named.
    void DeleteEdge(int edge);
    // Removes short edges and points without edges, merges coincident points and refreshes
    // the successor caches.
    void CleanUp();

    // The editor's buttons.
    void AddPointAtCursor();
    void SelectEdge();
    void SelectPoint();
    void DeleteActiveEdge();
    void SetActiveToStart();
    void SubdivideActiveEdge();
    void ConnectToCursor();
    void ToggleTrackBounds() { showBounds = !showBounds; }

    // Moves the point and keeps the edges that start or end at it consistent.
    void MovePoint(int point, const Hx::Vec3& position);
    // Starts and moves the particles along the edges; dt in seconds.
    void UpdateParticles(float dt);
    // The columns direction x up, direction and up.
    Hx::Mtx33 EdgeFrame(int edge) const;

    std::string trackName;
    std::vector<Point> points;
    std::vector<Edge> edges;
    uint32_t start = 0;
    uint32_t reserved = 0;
    int activePoint = -1;
    int activeEdge = -1;
    Hx::Vec3 cursorPosition;
    std::array<Particle, MaxParticles> particles;
    int particleCount = 0;
    float particleRate = 10.0f;
    float particleClock = 0.0f;
    float edgeWidth = 20.0f;
    float edgeHeight = 10.0f;
    float edgeMargin = 5.0f;
    int lastActiveEdge = -1;
    bool showBounds = false;

private:
    bool IsPoint(int index) const { return index >= 0 && index < static_cast<int>(points.size()); }
    bool IsEdge(int index) const { return index >= 0 && index < static_cast<int>(edges.size()); }
    Hx::Vec3 EdgeMidpoint(int edge) const;
    // The cursor position from the object "EditorCursor", unchanged without it.
    void ReadCursor();
    // The point nearest to the cursor, -1 without points.
    int NearestPointToCursor() const;
    // Removes the point; edges and the start that name it name `replacement` instead (-1: no
    // edge may name it), and later point indices move down by one.
    void RemovePoint(int point, int replacement);
    // The last edge of the point's chain, -1 when it has none; ends on a cyclic chain.
    int LastSibling(int point) const;
    // A random edge of the chain that starts at `first`, -1 when it is empty.
    int PickFromChain(int first) const;
    void DrawGraph() const;
    void DrawEdgeBounds(int edge) const;
    void EditActivePoint();
    void EditActiveEdge();
    // Where the own object stood after the previous editor frame: a change is the designer
    // moving it.
    Hx::Vec3 objectLastPosition;
};
