#pragma once
#include "graphics/culling/CullBuildNode.h"
#include "graphics/culling/CullNode.h"
#include "graphics/culling/CullRecord.h"
#include "hexmoor/math/Mtx44.h"

namespace Hx
{
class GameObjectTable;
}

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Vo
{

// A bounding-box tree over the level's static geometry, built once per level with a
// surface-area cost, and tested every frame against the camera's frustum: records in boxes
// wholly outside it get their in-view flags cleared.
class StaticCullTree
{
public:
    // 0 when there is no record.
    int Build();
    // The six planes of projection x view, each pointing out of the frustum.
    void SetFrustum(const Hx::Mtx44& projectionView);
    void Query();

    std::vector<CullRecord> records;
    float bounds[6] = {};
    std::unique_ptr<CullBuildNode> root;
    unsigned nodeCount = 0;
    unsigned leafCount = 0;
    std::vector<CullNode> nodes;
    // First record and record count of each leaf.
    std::vector<std::pair<uint32_t, uint32_t>> leafRanges;
    float planes[6][4] = {};

private:
    // Per plane, where a node's box holds the near corner's x, y, z, then the far corner's.
    using Corners = uint8_t[6][6];
    // 0 outside, 1 inside, 2 partly inside; planes found inside are cleared from the mask.
    int TestNode(CullNode& node, unsigned& mask, const Corners& corners) const;
    void Split(CullBuildNode& node, std::vector<uint32_t> (&sorted)[3]);
    void Flatten(const std::vector<CullRecord>& entered);
    void ClearRange(uint32_t first, uint32_t count);
    // Finds again which records' objects stand, when an object table freed one since.
    void CheckObjects();

    // Nodes still to test, with their plane masks; kept between frames.
    std::vector<std::pair<uint32_t, unsigned>> pending;
    // Per record in leaf order, the flag a query clears: the record's in-view flag while its
    // object stood at the last check, else null. Most boxes of a frame are cleared, and
    // resolving each one's handle every frame would cost more than the rest of the query.
    std::vector<bool*> targets;
    // The tables of the records' objects, each with its free count at the last check.
    std::vector<std::pair<const Hx::GameObjectTable*, unsigned>> tables;
};

} // namespace Vo
