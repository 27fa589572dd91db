#pragma once
#include <cstdint>
#include <cstring>

namespace Vo
{

// The 64 bytes that one drawn object hands to its draw: rows 0 to 2 of its world matrix in
// bytes 0 to 47, then per-object values whose layout depends on the pass line's kind
// (colours, halves of floats, velocities, the object id). Read and written by offset.
struct InstanceRecord
{
    static constexpr unsigned Size = 64;

    alignas(16) uint8_t bytes[Size] = {};

    template <typename T> T Get(unsigned offset) const
    {
        T value;
        std::memcpy(&value, bytes + offset, sizeof(T));
        return value;
    }
    template <typename T> void Set(unsigned offset, T value)
    {
        std::memcpy(bytes + offset, &value, sizeof(T));
    }
};

static_assert(sizeof(InstanceRecord) == InstanceRecord::Size);

} // namespace Vo
