/*
 * Provides two printf-style sinks with one signature, the first writing to a FILE and the second
 * appending to a bounded buffer. Both report a failed print as zero characters.
 */
#include "hexmoor/text/PrintFunctions.h"

#include <cstdarg>
#include <cstdio>

namespace Hx
{

int filePrintf(void* context, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = std::vfprintf(static_cast<FILE*>(context), format, args);
    va_end(args);
    return written < 0 ? 0 : written;
}

int bufferPrintf(void* context, const char* format, ...)
{
    PrintBuffer* buffer = static_cast<PrintBuffer*>(context);
    if (!buffer || !buffer->position || buffer->position >= buffer->end)
    {
        if (buffer)
            buffer->truncated = true;
        return 0;
    }
    const size_t room = static_cast<size_t>(buffer->end - buffer->position);
    va_list args;
    va_start(args, format);
    const int wanted = std::vsnprintf(buffer->position, room, format, args);
    va_end(args);
    if (wanted < 0)
        return 0;
    int stored = wanted;
    // vsnprintf returns the length it wanted without the terminator: with room 8, a wanted 8
    // stores 7, and position stops on the terminator.
    if (static_cast<size_t>(wanted) >= room)
    {
        stored = static_cast<int>(room - 1);
        buffer->truncated = true;
    }
    buffer->position += stored;
    return stored;
}

} // namespace Hx
