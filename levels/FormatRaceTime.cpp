#include "levels/FormatRaceTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Beyond a day of racing the clock has stopped meaning anything; also keeps the counts in range.
constexpr double LongestShownTime = 24.0 * 60.0 * 60.0;
} // namespace

// Times arrive as floats: 46.80 is stored as 46.7999992, whose truncated hundredths would read
// 79. Rounding to whole milliseconds first keeps what the stored value says, while the
// hundredths themselves are still cut (65.996 shows .99, as the clock had not reached 66.00).
std::string FormatRaceTime(bool hundredths, double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0)
        seconds = 0.0;
    const long long milliseconds = std::llround(std::min(seconds, LongestShownTime) * 1000.0);
    const long long whole = milliseconds / 1000;
    char text[64];
    if (!hundredths)
        std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld.%02lld", whole / 60, whole % 60,
                      milliseconds % 1000 / 10);
    return text;
}
