#pragma once
#include <cstdint>

namespace Vo
{

// A node of the flat cull tree, node 0 the root, written depth first.
struct CullNode
{
    // Minimum x, y, z, then maximum x, y, z.
    float box[6] = {};
    // 0 for a leaf.
    uint32_t left = 0;
    // The right child of an inner node, the leaf range of a leaf.
    uint32_t right = 0;
    // The plane that last rejected or straddled the box, tested first next time.
    uint32_t coherency = 0;
    // The records of the whole subtree, which lie together in leaf order.
    uint32_t firstRecord = 0;
    uint32_t recordCount = 0;
};

} // namespace Vo
