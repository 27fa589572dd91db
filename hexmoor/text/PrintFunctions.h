#pragma once

namespace Hx
{

// Where the XML writer sends its text: a printf-style function with a context of its own.
// Returns the number of characters it printed.
using PrintFunction = int (*)(void* context, const char* format, ...);

// Context: an open FILE.
int filePrintf(void* context, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The context of bufferPrintf: the next free character and the end of the buffer. Text that
// does not fit is cut (the buffer always stays terminated) and `truncated` is set.
struct PrintBuffer
{
    char* position = nullptr;
    char* end = nullptr;
    bool truncated = false;
};

// Context: a PrintBuffer. Formats at its position and moves the position past the text.
int bufferPrintf(void* context, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace Hx
