/*
 * Hands out consecutive ranges of one dynamic buffer by advancing a cursor, which moves only after
 * the buffer has granted a lock.
 */
#include "platform/gfx/RingBuffer.h"

namespace Gfx
{

std::unique_ptr<RingBuffer> RingBuffer::Create(unsigned capacity, std::string* error)
{
    std::unique_ptr<Buffer> buffer = Buffer::Create(capacity, true, error);
    if (!buffer)
        return nullptr;
    std::unique_ptr<RingBuffer> ring(new RingBuffer);
    ring->buffer = std::move(buffer);
    return ring;
}

void* RingBuffer::Lock(unsigned bytes, unsigned& offset)
{
    const unsigned capacity = buffer->GetSize();
    if (bytes == 0 || bytes > capacity)
        return nullptr;
    // The cursor never passes the capacity, so this subtraction cannot wrap, while cursor + bytes
    // could.
    if (bytes <= capacity - cursor)
    {
        void* data = buffer->Lock(cursor, bytes, Lock_NoOverwrite);
        if (!data)
            return nullptr;
        offset = cursor;
        cursor += bytes;
        return data;
    }
    // With capacity 100 and cursor 80, a request for 30 lands here, starts at 0 and leaves the
    // cursor at 30.
    void* data = buffer->Lock(0, bytes, Lock_Discard);
    if (!data)
        return nullptr;
    offset = 0;
    cursor = bytes;
    return data;
}

} // namespace Gfx
