#pragma once
#include <cstddef>
#include <cstring>
#include <sanitizer/asan_interface.h>
#include <vector>

namespace Hx
{

// The characters of one data map's texts, in large blocks rather than in a heap block each.
// A text read from a file is kept for as long as the map lives; a text a writer sets takes a
// small block that is given back when the value changes or goes, and reused. When the map
// goes, its blocks are kept for the next map (up to a bound), as the value pool keeps its
// own. Main thread only. Under AddressSanitizer every byte that holds no text (a block's unused
// part, a written block given back, a spare block) is marked unaddressable, so a view read after
// its text has gone is caught as it would be with a freed std::string, until the bytes hold a
// text again.
class HexialTextStore
{
public:
    HexialTextStore() = default;
    ~HexialTextStore();
    HexialTextStore(const HexialTextStore&) = delete;
    HexialTextStore& operator=(const HexialTextStore&) = delete;

    // The longest text that Write takes.
    static constexpr size_t MostWrittenLength = 255;

    // A copy of the characters followed by a zero byte, kept until the store goes.
    const char* Keep(const char* chars, size_t length)
    {
        if (length >= left)
            return KeepInNewBlock(chars, length);
        char* kept = next;
        ASAN_UNPOISON_MEMORY_REGION(kept, length + 1);
        std::memcpy(kept, chars, length);
        kept[length] = '\0';
        next += length + 1;
        left -= length + 1;
        return kept;
    }

    // The text (at most MostWrittenLength characters, and it may lie in `block`) followed by a
    // zero byte, written into `block` (one Write gave, or null) where it fits, else into
    // another, `block` given back. Returns the block written.
    const char* Write(const char* block, const char* chars, size_t length);
    // Takes back a block Write gave.
    void Give(const char* block);

private:
    const char* KeepInNewBlock(const char* chars, size_t length);
    // `bytes` from the newest block (or a new one), aligned for a size_t, addressable.
    char* Carve(size_t bytes);

    // Written blocks hold 16 << n characters with the zero byte, for n below this.
    static constexpr int SizeClasses = 5;
    struct FreeBlock
    {
        FreeBlock* next;
    };
    FreeBlock* freeBlocks[SizeClasses] = {};

    std::vector<char*> blocks;
    // Texts too long to share a block, each in its own.
    std::vector<char*> large;
    char* next = nullptr;
    size_t left = 0;
};

} // namespace Hx
