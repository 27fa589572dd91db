#pragma once

namespace Platform
{

// A colour as hue (degrees, from 0 up to 360), lightness and saturation (0 to 1), for the bars'
// HLS colour fields: the value stays RGB, this is how it is shown and edited.
class HlsColour
{
public:
    // Red, green and blue each 0 to 1.
    static HlsColour FromRgb(const float rgb[3]);
    void ToRgb(float rgb[3]) const;

    float hue = 0.0f;
    float lightness = 0.0f;
    float saturation = 0.0f;
};

} // namespace Platform
