#include "levels/FormatRaceTime.h"

#include <cmath>
#include <cstdio>

// The hundredths are the first two decimals of the fraction printed to six places, so a
// fraction that rounds up to 1.000000 shows 00 and never carries into the seconds.
std::string FormatRaceTime(bool hundredths, double seconds)
{
    const int whole = static_cast<int>(seconds);
    char text[64];
    if (!hundredths)
    {
        std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
        return text;
    }
    char fraction[32];
    std::snprintf(fraction, sizeof fraction, "%0f", std::fmod(seconds, 1.0));
    fraction[4] = '\0';
    std::snprintf(text, sizeof text, "%02d:%02d.%s", whole / 60, whole % 60, fraction + 2);
    return text;
}
