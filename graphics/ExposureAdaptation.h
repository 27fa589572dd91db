#pragma once
#include "hexmoor/math/Vec4.h"

namespace Vo
{

// The old exposure: two brightness curves turn the scene's mean light into target exposures,
// which the adapted exposures approach over time; the colour that the final picture reads
// carries both. The new exposure runs the same curves on the device ("downscale4xI.fx").
class ExposureAdaptation
{
public:
    struct Targets
    {
        float a = 0.0f;
        float b = 0.0f;
        // Weight of exposure B against exposure A: 1 for dark scenes, 0 for glaring ones.
        float k = 0.0f;
    };

    // From the mean light (red, green, blue); what is negative or not a number counts as
    // black.
    static Targets Measure(float red, float green, float blue);
    // Moves both exposures toward the targets: A at 10 and B at 2.5 per second.
    static void Adapt(const Targets& targets, float dt, float& exposureA, float& exposureB);
    static Hx::Vec4 Color(float exposureTweak, float exposureA, float exposureB, float k);
};

} // namespace Vo
