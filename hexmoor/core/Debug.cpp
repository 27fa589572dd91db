/*
 * Formats diagnostics and routes them to standard error, standard output or the log window. Both
 * warning functions pass their arguments to WarningFromList, which has the logger format them once
 * and hands the same text to each output. Window lines travel as a LogInWindowMessage through
 * Message_System. Without a GlobalLogger the formatting functions print and send nothing.
 */
#include "hexmoor/core/Debug.h"

#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/messages/LogInWindowMessage.h"
#include "hexmoor/messages/Message_System.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Debug
{

using Hx::LogInWindowMessage;

void PrintWarningLine(unsigned level, const char* file, int line, const char* function, const char* text)
{
    // The level filters standard error alone: a WindowWarning at level 7 prints nothing here but
    // still reaches the log window.
    if (level < SilentLevel)
        std::fprintf(stderr, "%d>%s(%d) : warning in function %s : %s\n", static_cast<int>(level), file, line,
                     function, text);
}

void WarningFromList(unsigned level, const char* file, int line, const char* function, const char* format,
                     va_list args, bool toWindow)
{
    GlobalLogger* logger = GlobalLogger::GetInstance();
    if (!logger)
        return;
    // The list is consumed by this one formatting, so both outputs below share its result.
    const char* text = logger->FormatText(format, args);
    PrintWarningLine(level, file, line, function, text);
    if (toWindow)
        SendWarningToWindow(level, file, line, function, text);
}

void Warning(unsigned level, const char* file, int line, const char* function, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WarningFromList(level, file, line, function, format, args, false);
    va_end(args);
}

void Log(const char* file, int line, const char* function, const char* format, ...)
{
    GlobalLogger* logger = GlobalLogger::GetInstance();
    if (!logger)
        return;
    va_list args;
    va_start(args, format);
    const char* text = logger->FormatText(format, args);
    va_end(args);
    std::printf("%s\n", text);
    // Flushed at once, so the line is out even if the process dies while the message is being
    // handled.
    std::fflush(stdout);

    LogInWindowMessage message;
    message.category = "Log";
    message.line.Capture("1>%s(%d) : log in function %s : %s\n", file, line, function, text);
    Hx::Message_System::GetInstance()->Send(&message);
}

void WindowWarning(unsigned level, const char* file, int line, const char* function, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WarningFromList(level, file, line, function, format, args, true);
    va_end(args);
}

void SendWarningToWindow(unsigned level, const char* file, int line, const char* function, const char* text)
{
    LogInWindowMessage message;
    message.category = "Warning";
    message.line.Capture("%d>%s(%d) : warning in function %s : %s\n", static_cast<int>(level), file, line,
                         function, text);
    Hx::Message_System::GetInstance()->Send(&message);
}

void Verbose(const char* format, ...)
{
    GlobalLogger* logger = GlobalLogger::GetInstance();
    // Checked before any formatting, so a quiet run skips that work.
    if (!logger || !logger->IsVerbose())
        return;
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace Debug

namespace Hx
{

void PrintLastOsError()
{
    // errno is read while the arguments are evaluated, before anything inside Warning can change
    // it. The "%s" keeps a percent sign in the system's text from being taken as a format.
    Debug::Warning(2, "PrintLastOsError", 59, "Hx::PrintLastOsError", "%s", std::strerror(errno));
}

} // namespace Hx
