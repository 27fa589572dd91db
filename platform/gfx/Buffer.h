#pragma once
#include <memory>
#include <string>

namespace Gfx
{

// Lock flags by their Direct3D 9 numbers.
enum LockFlags : unsigned
{
    Lock_NoOverwrite = 0x1000,
    Lock_Discard = 0x2000,
};

// A vertex or index buffer (indices are 16-bit). Static buffers are written once or
// rarely; dynamic ones are rewritten every frame with Discard and NoOverwrite locks.
class Buffer
{
public:
    static std::unique_ptr<Buffer> Create(unsigned bytes, bool dynamic, std::string* error = nullptr);
    ~Buffer();

    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Write access to bytes [offset, offset + size); size 0 means to the end. Discard lets
    // the driver drop the whole old contents; NoOverwrite promises not to touch data that
    // queued draws still read. Null when the range lies outside or a lock is open.
    void* Lock(unsigned offset, unsigned size, unsigned flags);
    bool Unlock();

    unsigned GetSize() const { return size; }
    bool IsDynamic() const { return dynamic; }
    unsigned GetName() const { return name; }

private:
    Buffer() = default;

    unsigned name = 0;
    unsigned size = 0;
    bool dynamic = false;
    bool locked = false;
};

} // namespace Gfx
