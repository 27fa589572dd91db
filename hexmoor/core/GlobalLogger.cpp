/*
 * Publishes the process's logger and turns variadic warnings into argument lists for a shared
 * warning routine. The three warning methods differ only in name and in the final flag, which is
 * true for the window variant alone. Formatted text lives in one buffer, so each FormatText call
 * overwrites the text returned before it.
 */
#include "hexmoor/core/GlobalLogger.h"

#include "hexmoor/core/Debug.h"

#include <cstdio>

namespace Debug
{

GlobalLogger* GlobalLogger::instance = nullptr;

GlobalLogger::GlobalLogger() : buffer(new char[BufferSize])
{
    buffer[0] = 0;
    instance = this;
}

GlobalLogger::~GlobalLogger()
{
    // A logger constructed later has taken over the pointer, and destroying an older one must
    // leave that in place.
    if (instance == this)
        instance = nullptr;
    delete[] buffer;
}

const char* GlobalLogger::FormatText(const char* format, va_list args)
{
    // A negative result means a formatting error and yields empty text. Truncation is no error:
    // 5000 characters return 5000 and leave the first 4095.
    if (!format)
        buffer[0] = 0;
    else if (std::vsnprintf(buffer, BufferSize, format, args) < 0)
        buffer[0] = 0;
    return buffer;
}

void GlobalLogger::VWindowWarning(const char* file, int line, const char* function, unsigned level,
                                  const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WarningFromList(level, file, line, function, format, args, true);
    va_end(args);
}

void GlobalLogger::VWarning(const char* file, int line, const char* function, unsigned level,
                            const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WarningFromList(level, file, line, function, format, args, false);
    va_end(args);
}

void GlobalLogger::VWarningAlt(const char* file, int line, const char* function, unsigned level,
                               const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WarningFromList(level, file, line, function, format, args, false);
    va_end(args);
}

} // namespace Debug
