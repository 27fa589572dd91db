#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"
#include "vehicle/ITrackPath.h"

#include <cstdint>
#include <string>
#include <vector>

// The centre line of a race track as a graph of points joined by straight edges, each edge a
// box-shaped corridor (width to either side, height above, margin beyond its ends). A level
// puts it on the object "track"; the car projects itself on it for its wrong-way and reset
// hints. The graph is read from "Tracks/<name>.trk" when the component initialises; the
// content tools write it.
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
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float) override {}

    Projection ProjectPoint(const Hx::Vec3& point) const override;
    Hx::Vec3 EdgeDirection(int edge) const override;
    // True when the file opened, carried the header and held a whole, consistent graph, which
    // then replaces this one; otherwise the graph stays as it was.
    bool Load(const std::string& name);
    // Writes the whole graph to "Tracks/<name>.trk", replacing the file whole or not at all;
    // false when it could not be written.
    bool Save(const std::string& name) const;

    std::string trackName;
    std::vector<Point> points;
    std::vector<Edge> edges;
    uint32_t start = 0;
    uint32_t reserved = 0;
};
