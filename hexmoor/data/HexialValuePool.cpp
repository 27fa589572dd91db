#include "hexmoor/data/HexialValuePool.h"

#include <algorithm>

namespace Hx
{

namespace
{

constexpr size_t BlockBytes = 16384;
// The blocks kept between maps: enough for the values of a large level file.
constexpr size_t MostSpareBlocks = (64u << 20) / BlockBytes;

// Never destroyed: maps that other objects hold may go after it at exit.
std::vector<std::byte*>& SpareBlocks()
{
    static std::vector<std::byte*>* spare = new std::vector<std::byte*>;
    return *spare;
}

} // namespace

HexialValuePool::HexialValuePool(size_t size)
    : slotSize((std::max(size, sizeof(FreeSlot)) + alignof(std::max_align_t) - 1) /
               alignof(std::max_align_t) * alignof(std::max_align_t)),
      slotsPerBlock(BlockBytes / slotSize)
{
}

HexialValuePool::~HexialValuePool()
{
    std::vector<std::byte*>& spare = SpareBlocks();
    for (std::byte* block : blocks)
        if (spare.size() < MostSpareBlocks)
            spare.push_back(block);
        else
        {
            ASAN_UNPOISON_MEMORY_REGION(block, BlockBytes);
            delete[] block;
        }
}

void* HexialValuePool::AllocateFreedOrNew()
{
    if (freeSlots)
    {
        FreeSlot* slot = freeSlots;
        ASAN_UNPOISON_MEMORY_REGION(slot, slotSize);
        freeSlots = slot->next;
        return slot;
    }
    std::vector<std::byte*>& spare = SpareBlocks();
    // new[] of bytes is aligned for any fundamental type, and slots are multiples of that.
    std::byte* block = nullptr;
    if (!spare.empty())
    {
        block = spare.back();
        spare.pop_back();
    }
    else
    {
        block = new std::byte[BlockBytes];
        ASAN_POISON_MEMORY_REGION(block, BlockBytes);
    }
    blocks.push_back(block);
    unused = block + slotSize;
    unusedSlots = slotsPerBlock - 1;
    ASAN_UNPOISON_MEMORY_REGION(block, slotSize);
    return block;
}

} // namespace Hx
