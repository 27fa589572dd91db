#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace Vo
{

// A node of the cull tree while it is built: an inner node has both children, a leaf keeps
// its records (indices into the records as they were entered).
struct CullBuildNode
{
    std::unique_ptr<CullBuildNode> left;
    std::unique_ptr<CullBuildNode> right;
    // Minimum x, y, z, then maximum x, y, z.
    float box[6] = {};
    std::vector<uint32_t> records;
};

} // namespace Vo
