/*
 * Wraps one OpenGL buffer object with Direct3D-style locking. Create allocates storage without
 * contents, Lock maps a range for writing and Unlock must follow before the next Lock. The
 * destructor detaches the buffer from the device before deleting its name.
 */
#include "platform/gfx/Buffer.h"

#include "platform/gfx/Device.h"

#include <epoxy/gl.h>

namespace Gfx
{

// Buffers are filled through the copy-write binding point so that the vertex-array and
// index bindings the device has made are left alone.
std::unique_ptr<Buffer> Buffer::Create(unsigned bytes, bool dynamic, std::string* error)
{
    if (bytes == 0)
    {
        if (error)
            *error = "empty buffer";
        return nullptr;
    }
    // Drains older errors so that the check below judges this allocation alone.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    std::unique_ptr<Buffer> buffer(new Buffer);
    buffer->size = bytes;
    buffer->dynamic = dynamic;
    glGenBuffers(1, &buffer->name);
    glBindBuffer(GL_COPY_WRITE_BUFFER, buffer->name);
    glBufferData(GL_COPY_WRITE_BUFFER, bytes, nullptr, dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    if (glGetError() != GL_NO_ERROR)
    {
        if (error)
            *error = "the driver refused a buffer of " + std::to_string(bytes) + " bytes";
        return nullptr;
    }
    return buffer;
}

Buffer::~Buffer()
{
    // Must come first, or the device would keep a dangling pointer.
    Device::Forget(this);
    if (name && Device::Exists())
        glDeleteBuffers(1, &name);
}

void* Buffer::Lock(unsigned offset, unsigned bytes, unsigned flags)
{
    if (locked || offset >= size)
        return nullptr;
    if (bytes == 0)
        bytes = size - offset;
    // Subtracting cannot wrap because offset < size holds here. With size 100 and offset 60, 40
    // bytes pass and 41 are refused.
    if (bytes > size - offset)
        return nullptr;
    GLbitfield access = GL_MAP_WRITE_BIT;
    // Discard wins when both flags are given.
    if (flags & Lock_Discard)
        access |= GL_MAP_INVALIDATE_BUFFER_BIT;
    else if (flags & Lock_NoOverwrite)
        access |= GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    void* data = glMapBufferRange(GL_COPY_WRITE_BUFFER, offset, bytes, access);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    locked = data != nullptr;
    return data;
}

bool Buffer::Unlock()
{
    if (!locked)
        return false;
    locked = false;
    glBindBuffer(GL_COPY_WRITE_BUFFER, name);
    // GL_FALSE means the contents were lost while mapped; the lock is closed regardless and the
    // data must be written again.
    const bool intact = glUnmapBuffer(GL_COPY_WRITE_BUFFER) == GL_TRUE;
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    return intact;
}

} // namespace Gfx
