#pragma once
#include <cstddef>
#include <new>
#include <sanitizer/asan_interface.h>
#include <vector>

namespace Hx
{

// The block allocator of one data map's values. A large file makes hundreds of thousands of
// small values, one heap allocation each otherwise; here they come out of blocks, and a
// removed value's slot is reused by the next one. When the map goes, its blocks are kept
// for the next map (up to a bound), so loading one file after another reuses memory that is
// already mapped instead of asking the system for fresh pages every time. Every value must
// be destroyed before its pool. Main thread only, as the data maps are. Under
// AddressSanitizer every slot that holds no value is marked unaddressable, so a value used
// after its removal is caught as it would be with one heap allocation per value.
class HexialValuePool
{
public:
    // Slots of at most 16 KB (a value is a few hundred bytes).
    explicit HexialValuePool(size_t slotSize);
    ~HexialValuePool();
    HexialValuePool(const HexialValuePool&) = delete;
    HexialValuePool& operator=(const HexialValuePool&) = delete;

    // Storage for one value, suitably aligned; the caller constructs the value in it. A
    // file's read takes one for every element and attribute, so the common case is inline.
    void* Allocate()
    {
        if (freeSlots || unusedSlots == 0)
            return AllocateFreedOrNew();
        void* slot = unused;
        unused += slotSize;
        --unusedSlots;
        ASAN_UNPOISON_MEMORY_REGION(slot, slotSize);
        return slot;
    }
    // Takes back the storage of a value the caller has destroyed.
    void Release(void* slot)
    {
        freeSlots = new (slot) FreeSlot{freeSlots};
        released = true;
        ASAN_POISON_MEMORY_REGION(slot, slotSize);
    }

    // Until the first Release, every slot handed out holds a value.
    bool NoneReleased() const { return !released; }
    // Calls `end` on every slot handed out, block by block in memory order, for an owner that
    // ends all its values at once where NoneReleased. The pool holds nothing after; its blocks
    // go with it.
    template <typename End> void EndAll(End end)
    {
        for (std::byte* block : blocks)
        {
            const size_t used = block == blocks.back() ? slotsPerBlock - unusedSlots : slotsPerBlock;
            for (size_t i = 0; i < used; ++i)
                end(block + i * slotSize);
            ASAN_POISON_MEMORY_REGION(block, used * slotSize);
        }
        unused = nullptr;
        unusedSlots = 0;
        freeSlots = nullptr;
    }

private:
    struct FreeSlot
    {
        FreeSlot* next;
    };

    // A freed slot, or the first of a block (a spare one or a new one) when none is left.
    void* AllocateFreedOrNew();

    size_t slotSize;
    size_t slotsPerBlock;
    std::vector<std::byte*> blocks;
    // The part of the newest block not handed out yet.
    std::byte* unused = nullptr;
    size_t unusedSlots = 0;
    FreeSlot* freeSlots = nullptr;
    bool released = false;
};

} // namespace Hx
