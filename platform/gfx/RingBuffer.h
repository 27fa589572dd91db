#pragma once
#include "platform/gfx/Buffer.h"

#include <memory>
#include <string>

namespace Gfx
{

// A dynamic buffer written front to back: each lock appends after the previous one without
// disturbing data that queued draws still read, and starts again at 0 with the old contents
// discarded when the request no longer fits before the end.
class RingBuffer
{
public:
    static std::unique_ptr<RingBuffer> Create(unsigned capacity, std::string* error = nullptr);

    // Space for `bytes`; `offset` receives where it starts. Null when `bytes` is 0 or
    // exceeds the capacity, or the buffer refuses the lock.
    void* Lock(unsigned bytes, unsigned& offset);
    bool Unlock() { return buffer->Unlock(); }

    // The next lock starts at 0.
    void Rewind() { cursor = 0; }

    unsigned GetCursor() const { return cursor; }
    unsigned GetCapacity() const { return buffer->GetSize(); }
    Buffer& GetBuffer() { return *buffer; }

private:
    std::unique_ptr<Buffer> buffer;
    unsigned cursor = 0;
};

} // namespace Gfx
