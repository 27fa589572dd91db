#include "platform/tweakbar/HlsColour.h"

#include <gtest/gtest.h>

namespace
{

// Hue in degrees, lightness and saturation 0 to 1, worked by hand: lightness is the mean of the
// largest and smallest channel, saturation their difference over their sum (lightness up to
// one half) or over two less their sum, hue the sixth of the turn the largest channel opens
// plus the share of the other two. Each converts back to the colour it came from.
TEST(HlsColour, ConvertsToAndFromRgb)
{
    struct Case
    {
        float rgb[3];
        float hue, lightness, saturation;
    };
    const Case cases[] = {
        {{1.0f, 0.0f, 0.0f}, 0.0f, 0.5f, 1.0f},
        {{0.0f, 1.0f, 0.0f}, 120.0f, 0.5f, 1.0f},
        {{0.0f, 0.0f, 1.0f}, 240.0f, 0.5f, 1.0f},
        {{1.0f, 0.5f, 0.0f}, 30.0f, 0.5f, 1.0f},
        {{1.0f, 0.0f, 0.5f}, 330.0f, 0.5f, 1.0f},
        {{0.2f, 0.4f, 0.8f}, 220.0f, 0.5f, 0.6f},
        {{1.0f, 1.0f, 0.5f}, 60.0f, 0.75f, 1.0f},
        {{0.75f, 0.25f, 0.25f}, 0.0f, 0.5f, 0.5f},
        {{0.1f, 0.2f, 0.15f}, 150.0f, 0.15f, 1.0f / 3.0f},
        {{0.5f, 0.5f, 0.5f}, 0.0f, 0.5f, 0.0f},
        {{0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f},
        {{1.0f, 1.0f, 1.0f}, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        const Platform::HlsColour hls = Platform::HlsColour::FromRgb(c.rgb);
        EXPECT_NEAR(hls.hue, c.hue, 1e-3f) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
        EXPECT_NEAR(hls.lightness, c.lightness, 1e-5f);
        EXPECT_NEAR(hls.saturation, c.saturation, 1e-5f);
        float back[3];
        hls.ToRgb(back);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(back[i], c.rgb[i], 1e-5f) << c.rgb[0] << " " << c.rgb[1] << " " << c.rgb[2];
    }
}

// A hue of a full turn is red again; a grey of any hue is its lightness.
TEST(HlsColour, HueWrapsAndGreyIgnoresIt)
{
    float rgb[3];
    Platform::HlsColour{360.0f, 0.5f, 1.0f}.ToRgb(rgb);
    EXPECT_NEAR(rgb[0], 1.0f, 1e-5f);
    EXPECT_NEAR(rgb[1], 0.0f, 1e-5f);
    EXPECT_NEAR(rgb[2], 0.0f, 1e-5f);
    Platform::HlsColour{200.0f, 0.3f, 0.0f}.ToRgb(rgb);
    for (float channel : rgb)
        EXPECT_NEAR(channel, 0.3f, 1e-5f);
}

} // namespace
