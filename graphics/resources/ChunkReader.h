#pragma once
#include "graphics/resources/Chunk.h"

#include <cstdint>
#include <memory>

namespace Hx
{

// Walks a chunk container: chunks of a NUL-terminated name of at most 256 characters, a
// uint32 payload size and the payload, one after the other up to the end of the file.
class ChunkReader
{
public:
    ChunkReader() = default;
    // Reads bytes that the caller keeps alive.
    ChunkReader(const uint8_t* data, uint32_t size);

    ChunkReader(const ChunkReader&) = delete;
    ChunkReader& operator=(const ChunkReader&) = delete;

    // Reads the whole file into a buffer of the reader's own.
    bool OpenFile(const char* path);
    // False at the end of the buffer and on a header that does not fit in it; the reader
    // does not look for a later chunk after a bad header.
    bool NextChunk(Chunk& chunk);

private:
    uint32_t bufferSize = 0;
    const uint8_t* buffer = nullptr;
    const uint8_t* cursor = nullptr;
    std::unique_ptr<uint8_t[]> ownedBuffer;
};

} // namespace Hx
