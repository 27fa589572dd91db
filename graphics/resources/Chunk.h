#pragma once
#include <cstdint>
#include <string>

namespace Hx
{

// One chunk of a chunk container file; the payload points into the reader's buffer and is
// valid while that buffer lives.
struct Chunk
{
    std::string name;
    const uint8_t* payload = nullptr;
    uint32_t size = 0;
};

} // namespace Hx
