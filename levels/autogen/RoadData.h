#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

#include <vector>

// The end points of a road piece, the places where pieces join, in the piece's own frame. The
// editor's snapping joins one piece's end point to another's; a chunk controller's end point 2
// is its chunk's exit. The end points come from the blueprint.
class RoadData : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_RoadData;
    // A blueprint cannot ask for more end points than this.
    static constexpr int MaxEndPoints = 64;

    struct EndPoint
    {
        Hx::Vec3 position;
        Hx::Mtx33 orientation;
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VLoad(Data::IDataStream& stream, unsigned version) override;
    void VSaveToLevelLayer(Hx::HexialValue*, Hx::HexialValue*) override {}
    void VInitialize(int) override { currentPoint = 0; }
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override {}
    void VDeactivate() override {}
    void VOnSleep() override { VDeactivate(); }
    void VOnAwake() override { VActivate(); }

    // False, reported, for an index not below the count.
    bool SetSnapPointData(int index, const Hx::Vec3& position, const Hx::Mtx33& orientation);

    // An end point of a piece standing at that place, carried into the world.
    static EndPoint InWorld(const EndPoint& point, const Hx::Vec3& position, const Hx::Mtx33& orientation,
                            const Hx::Vec3& scale);
    // Where a piece of that scale stands when its end point `own` joins `target` (in the world)
    // facing it, as the editor's snapping joins road pieces.
    static void Join(const EndPoint& target, const EndPoint& own, float scale, Hx::Vec3& position,
                     Hx::Mtx33& orientation);

    int endPointCount = 0;
    std::vector<EndPoint> endPoints;
    int currentPoint = 0;
};
