/*
 * Converts RGB to HLS and back through the colour's largest and smallest channel. FromRgb derives
 * lightness, saturation and hue from them; ToRgb rebuilds the two ends and has Channel place red,
 * green and blue between them, a third of a turn apart.
 */
#include "platform/tweakbar/HlsColour.h"

#include <algorithm>
#include <cmath>

namespace Platform
{
namespace
{

// One channel from the two ends of the colour's range and its hue offset (in sixths of a turn).
float Channel(float low, float high, float sixths)
{
    sixths = std::fmod(sixths, 6.0f);
    // fmod keeps the sign, so blue's -1 at hue 60 becomes 5.
    if (sixths < 0.0f)
        sixths += 6.0f;
    if (sixths < 1.0f)
        return low + (high - low) * sixths;
    if (sixths < 3.0f)
        return high;
    if (sixths < 4.0f)
        return low + (high - low) * (4.0f - sixths);
    return low;
}

} // namespace

HlsColour HlsColour::FromRgb(const float rgb[3])
{
    const float r = rgb[0], g = rgb[1], b = rgb[2];
    const float high = std::max({r, g, b});
    const float low = std::min({r, g, b});
    HlsColour hls;
    hls.lightness = (high + low) * 0.5f;
    const float range = high - low;
    // A grey has no hue and would divide by zero below, so hue and saturation stay 0.
    if (range <= 0.0f)
        return hls;
    hls.saturation = range / (hls.lightness <= 0.5f ? high + low : 2.0f - high - low);
    float sixths = 0.0f;
    if (r == high)
        sixths = (g - b) / range;
    else if (g == high)
        sixths = 2.0f + (b - r) / range;
    else
        sixths = 4.0f + (r - g) / range;
    hls.hue = sixths * 60.0f;
    if (hls.hue < 0.0f)
        hls.hue += 360.0f;
    return hls;
}

void HlsColour::ToRgb(float rgb[3]) const
{
    const float high =
        lightness <= 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
    const float low = 2.0f * lightness - high;
    const float sixths = hue / 60.0f;
    // Hue 30, lightness 0.5, saturation 1: the ends are 1 and 0, and the wrapped offsets 2.5, 0.5
    // and 4.5 give (1, 0.5, 0).
    rgb[0] = Channel(low, high, sixths + 2.0f);
    rgb[1] = Channel(low, high, sixths);
    rgb[2] = Channel(low, high, sixths - 2.0f);
}

} // namespace Platform
