#pragma once

namespace Debug
{

// The process's log: numbered warning lines to the error stream, copies to the in-game
// log window.
class ILogger
{
public:
    virtual void VWindowWarning(const char* file, int line, const char* function, unsigned level,
                                const char* format, ...) = 0;
    virtual void VWarning(const char* file, int line, const char* function, unsigned level,
                          const char* format, ...) = 0;
    virtual void VWarningAlt(const char* file, int line, const char* function, unsigned level,
                             const char* format, ...) = 0;
    virtual ~ILogger() = default;
};

} // namespace Debug
