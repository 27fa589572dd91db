#pragma once
#include <cstdarg>

namespace Debug
{

// Warning levels 0 to 6 are printed; 7 and above are silent.
constexpr unsigned SilentLevel = 7;

// "%d>%s(%d) : warning in function %s : %s\n" to standard error when a logger exists
// and level <= 6.
void Warning(unsigned level, const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// The text on standard output, and the numbered "1>" line to the log window.
void Log(const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// As Warning, and always a copy to the log window.
void WindowWarning(unsigned level, const char* file, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// A developer-log line (`--verbose` only) on standard output.
void Verbose(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The warning path of Warning (toWindow false) and WindowWarning (true), on an argument list.
void WarningFromList(unsigned level, const char* file, int line, const char* function, const char* format,
                     va_list args, bool toWindow);

// Prints already formatted text in the warning-line form.
void PrintWarningLine(unsigned level, const char* file, int line, const char* function, const char* text);

// Sends already formatted text in the warning-line form to the log window (whatever the
// level). The texts must live until the call returns.
void SendWarningToWindow(unsigned level, const char* file, int line, const char* function, const char* text);

} // namespace Debug

namespace Hx
{

// Reports the calling thread's last system error as a level-2 warning.
void PrintLastOsError();

} // namespace Hx
