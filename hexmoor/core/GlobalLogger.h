#pragma once
#include "hexmoor/core/ILogger.h"

#include <cstdarg>

namespace Debug
{

// The one logger of the process. Its constructor publishes it; texts are formatted into
// its 4096-character buffer with bounds, and a longer text is cut.
class GlobalLogger : public ILogger
{
public:
    static constexpr int BufferSize = 4096;

    GlobalLogger();
    ~GlobalLogger() override;
    GlobalLogger(const GlobalLogger&) = delete;
    GlobalLogger& operator=(const GlobalLogger&) = delete;

    static GlobalLogger* GetInstance() { return instance; }

    void VWindowWarning(const char* file, int line, const char* function, unsigned level, const char* format,
                        ...) override;
    void VWarning(const char* file, int line, const char* function, unsigned level, const char* format,
                  ...) override;
    void VWarningAlt(const char* file, int line, const char* function, unsigned level, const char* format,
                     ...) override;

    // Formats into the buffer (cut at its size) and returns it.
    const char* FormatText(const char* format, va_list args);
    const char* GetBuffer() const { return buffer; }

    // The developer log (`--verbose`): life-cycle and message traces on standard output.
    void SetVerbose(bool value) { verbose = value; }
    bool IsVerbose() const { return verbose; }

private:
    static GlobalLogger* instance;
    char* buffer;
    bool verbose = false;
};

} // namespace Debug
