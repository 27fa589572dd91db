/*
 * Splits a block of bytes into named chunks, handing out payload pointers into the block rather
 * than copies. The bytes are the caller's or a file that OpenFile reads whole; NextChunk then
 * moves the cursor one chunk per call until it returns false. Opening another file frees the
 * earlier buffer, and with it the payloads handed out before.
 */
#include "graphics/resources/ChunkReader.h"

#include "platform/PathResolver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace Hx
{

namespace
{

constexpr size_t MaxChunkName = 256;

} // namespace

ChunkReader::ChunkReader(const uint8_t* data, uint32_t size) : bufferSize(size), buffer(data), cursor(data)
{
}

bool ChunkReader::OpenFile(const char* path)
{
    // Emptied first, so that after a failed open NextChunk finds the cursor at the end and returns
    // false.
    ownedBuffer.reset();
    buffer = cursor = nullptr;
    bufferSize = 0;
    std::ifstream file(Platform::ResolvePath(path), std::ios::binary | std::ios::ate);
    if (!file)
    {
        std::printf("failed to open: %s\n", path);
        return false;
    }
    const std::streamoff size = file.tellg();
    if (size < 0 || size > static_cast<std::streamoff>(UINT32_MAX))
    {
        std::printf("failed to obtain file size: %s\n", path);
        return false;
    }
    std::unique_ptr<uint8_t[]> data(new uint8_t[static_cast<size_t>(size)]);
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(data.get()), size))
    {
        std::printf("file read failed\n");
        return false;
    }
    ownedBuffer = std::move(data);
    buffer = cursor = ownedBuffer.get();
    bufferSize = static_cast<uint32_t>(size);
    return true;
}

bool ChunkReader::NextChunk(Chunk& chunk)
{
    const uint8_t* end = buffer + bufferSize;
    // The end of the data after a whole chunk is where every good file ends: nothing to say.
    if (cursor == end)
        return false;
    const size_t left = static_cast<size_t>(end - cursor);
    // Searches one byte beyond the longest name, so that a name of 256 characters still finds its
    // NUL.
    const void* nul = std::memchr(cursor, 0, std::min(left, MaxChunkName + 1));
    if (!nul)
    {
        if (left > MaxChunkName)
            std::printf("bad chunk name size\n");
        else
            std::printf("chunk name runs past the end of the file\n");
        // Makes later calls return false without another report.
        cursor = end;
        return false;
    }
    const size_t nameLength = static_cast<size_t>(static_cast<const uint8_t*>(nul) - cursor);
    chunk.name.assign(reinterpret_cast<const char*>(cursor), nameLength);
    cursor += nameLength + 1;
    const size_t afterName = static_cast<size_t>(end - cursor);
    if (afterName < 4)
    {
        std::printf("chunk size of %s runs past the end of the file\n", chunk.name.c_str());
        cursor = end;
        return false;
    }
    uint32_t size;
    // Copied because the size can lie at an unaligned address.
    std::memcpy(&size, cursor, 4);
    // Subtracting from the at least 4 bytes left cannot wrap, whereas adding 4 to a huge 32-bit
    // size could.
    if (afterName - 4 < size)
    {
        std::printf("bad chunk size: %u, %s\n", size, chunk.name.c_str());
        cursor = end;
        return false;
    }
    chunk.size = size;
    chunk.payload = cursor + 4;
    // A chunk named "abc" with 10 payload bytes takes 4 + 4 + 10 = 18 bytes in all.
    cursor += 4 + static_cast<size_t>(size);
    return true;
}

} // namespace Hx
