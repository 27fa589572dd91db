#pragma once
#include "graphics/culling/CullBuildNode.h"
#include "graphics/culling/CullNode.h"
#include "graphics/culling/CullRecord.h"
#include "hexmoor/math/Mtx44.h"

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
    // 0 outside, 1 inside, 2 partly inside; planes found inside are cleared from the mask.
    int TestNode(CullNode& node, unsigned& mask) const;
    void Split(CullBuildNode& node, std::vector<uint32_t> (&sorted)[3]);
    void Flatten(const std::vector<CullRecord>& entered);
    void ClearRange(uint32_t first, uint32_t count);

    // Nodes still to test, with their plane masks; kept between frames.
    std::vector<std::pair<uint32_t, unsigned>> pending;
};

} // namespace Vo
