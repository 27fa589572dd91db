#include "hexmoor/data/HexialTextStore.h"

#include <cstdint>
#include <new>

namespace Hx
{

namespace
{

constexpr size_t BlockBytes = 65536;
// A text longer than this takes a block of its own, so that a block is never mostly unused.
constexpr size_t MostSharedLength = BlockBytes / 8;
// The blocks kept between maps: enough for the texts of a large level file.
constexpr size_t MostSpareBlocks = (32u << 20) / BlockBytes;

// A written block: its size class, then its characters.
constexpr size_t BlockHeader = sizeof(size_t);

size_t& SizeClassOf(const char* block)
{
    return *reinterpret_cast<size_t*>(const_cast<char*>(block) - BlockHeader);
}

size_t CapacityOf(size_t sizeClass)
{
    return size_t{16} << sizeClass;
}

// Never destroyed: maps that other objects hold may go after it at exit.
std::vector<char*>& SpareBlocks()
{
    static std::vector<char*>* spare = new std::vector<char*>;
    return *spare;
}

} // namespace

HexialTextStore::~HexialTextStore()
{
    std::vector<char*>& spare = SpareBlocks();
    for (char* block : blocks)
        if (spare.size() < MostSpareBlocks)
        {
            ASAN_POISON_MEMORY_REGION(block, BlockBytes);
            spare.push_back(block);
        }
        else
        {
            ASAN_UNPOISON_MEMORY_REGION(block, BlockBytes);
            delete[] block;
        }
    for (char* text : large)
        delete[] text;
}

const char* HexialTextStore::KeepInNewBlock(const char* chars, size_t length)
{
    if (length > MostSharedLength)
    {
        large.reserve(large.size() + 1);
        char* text = new char[length + 1];
        large.push_back(text);
        std::memcpy(text, chars, length);
        text[length] = '\0';
        return text;
    }
    char* kept = Carve(length + 1);
    std::memcpy(kept, chars, length);
    kept[length] = '\0';
    return kept;
}

char* HexialTextStore::Carve(size_t bytes)
{
    const size_t skip = reinterpret_cast<uintptr_t>(next) % alignof(size_t);
    const size_t pad = skip ? alignof(size_t) - skip : 0;
    if (!next || pad + bytes > left)
    {
        std::vector<char*>& spare = SpareBlocks();
        blocks.reserve(blocks.size() + 1);
        if (!spare.empty())
        {
            blocks.push_back(spare.back());
            spare.pop_back();
        }
        else
        {
            blocks.push_back(new char[BlockBytes]);
            ASAN_POISON_MEMORY_REGION(blocks.back(), BlockBytes);
        }
        next = blocks.back();
        left = BlockBytes;
        return Carve(bytes);
    }
    char* carved = next + pad;
    next += pad + bytes;
    left -= pad + bytes;
    ASAN_UNPOISON_MEMORY_REGION(carved, bytes);
    return carved;
}

const char* HexialTextStore::Write(const char* block, const char* chars, size_t length)
{
    if (block && CapacityOf(SizeClassOf(block)) > length)
    {
        char* target = const_cast<char*>(block);
        // An empty text may come as a null view, which memmove must not be given.
        if (length)
            std::memmove(target, chars, length);
        target[length] = '\0';
        return block;
    }
    size_t sizeClass = 0;
    while (CapacityOf(sizeClass) <= length)
        ++sizeClass;
    char* written = nullptr;
    if (FreeBlock* free = freeBlocks[sizeClass])
    {
        written = reinterpret_cast<char*>(free);
        ASAN_UNPOISON_MEMORY_REGION(written - BlockHeader, BlockHeader + CapacityOf(sizeClass));
        freeBlocks[sizeClass] = free->next;
    }
    else
        written = Carve(BlockHeader + CapacityOf(sizeClass)) + BlockHeader;
    SizeClassOf(written) = sizeClass;
    if (length)
        std::memcpy(written, chars, length);
    written[length] = '\0';
    if (block)
        Give(block);
    return written;
}

void HexialTextStore::Give(const char* block)
{
    const size_t sizeClass = SizeClassOf(block);
    freeBlocks[sizeClass] = new (const_cast<char*>(block)) FreeBlock{freeBlocks[sizeClass]};
    // Written blocks start and end on the sanitizer's 8-byte granules, so this marks the
    // block's own bytes and no neighbour's.
    ASAN_POISON_MEMORY_REGION(block - BlockHeader, BlockHeader + CapacityOf(sizeClass));
}

} // namespace Hx
