#include "hexmoor/core/ErrorBox.h"

#include "platform/ErrorBox.h"

#include <cstdarg>
#include <cstdio>
#include <set>
#include <string>
#include <utility>

namespace Hx
{

namespace
{

std::set<std::pair<std::string, int>>& ReportedPlaces()
{
    static std::set<std::pair<std::string, int>> places;
    return places;
}

} // namespace

void ForgetReportedErrorPlaces()
{
    ReportedPlaces().clear();
}

// A check inside the physics pass can fail 200 times a second: a place reports its first
// failure only, to the log as well as in the box.
bool ShowErrorBox(const char* file, int line, const char* format, ...)
{
    std::set<std::pair<std::string, int>>& shown = ReportedPlaces();
    if (!shown.insert({file ? file : "", line}).second)
        return false;
    char text[4096];
    int used = std::snprintf(text, sizeof text, "%s(%d) : ", file ? file : "", line);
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
    Platform::ShowCursorForErrorBox();
    Platform::ShowErrorBox("Error!", text);
    return true;
}

} // namespace Hx
