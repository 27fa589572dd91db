#pragma once
#include <cstddef>
#include <vector>

namespace Hx
{

// The block allocator of one data map's values. A large file makes hundreds of thousands of
// small values, one heap allocation each otherwise; here they come out of blocks, and a
// removed value's slot is reused by the next one. When the map goes, its blocks are kept
// for the next map (up to a bound), so loading one file after another reuses memory that is
// already mapped instead of asking the system for fresh pages every time. Every value must
// be destroyed before its pool. Main thread only, as the data maps are.
class HexialValuePool
{
public:
    // Slots of at most 16 KB (a value is a few hundred bytes).
    explicit HexialValuePool(size_t slotSize);
    ~HexialValuePool();
    HexialValuePool(const HexialValuePool&) = delete;
    HexialValuePool& operator=(const HexialValuePool&) = delete;

    // Storage for one value, suitably aligned; the caller constructs the value in it.
    void* Allocate();
    // Takes back the storage of a value the caller has destroyed.
    void Release(void* slot);

private:
    struct FreeSlot
    {
        FreeSlot* next;
    };

    size_t slotSize;
    size_t slotsPerBlock;
    std::vector<std::byte*> blocks;
    // The part of the newest block not handed out yet.
    std::byte* unused = nullptr;
    size_t unusedSlots = 0;
    FreeSlot* freeSlots = nullptr;
};

} // namespace Hx
