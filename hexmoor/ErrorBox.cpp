/*
 * Formats a report and prints it to stderr on every call, but raises the box only for a new pair
 * of file and line.
 */
#include "hexmoor/ErrorBox.h"

#include "platform/ErrorBox.h"

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace Hx
{

bool ShowErrorBox(const char* file, int line, const char* format, ...)
{
    static std::set<std::pair<std::string, int>> shown;
    char text[4096];
    int used = std::snprintf(text, sizeof text, "%s(%d) : ", file ? file : "", line);
    // snprintf returns the length it wanted, so a prefix that does not fit is dropped; otherwise
    // `sizeof text - used` would wrap around.
    if (used < 0 || used >= static_cast<int>(sizeof text))
        used = 0;
    if (format)
    {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text + used, sizeof text - used, format, args);
        va_end(args);
    }
    else
        std::snprintf(text + used, sizeof text - used, "No Error Message.");
    std::fprintf(stderr, "%s\n", text);

    // The text is not part of the key: a different message from the same line raises no second
    // box.
    if (!shown.insert({file ? file : "", line}).second)
        return false;
    Platform::ShowCursorForErrorBox();
    Platform::ShowErrorBox("Error!", text);
    return true;
}

} // namespace Hx
