#include "graphics/ExposureAdaptation.h"

#include <cmath>

namespace Vo
{
namespace
{

// The exponents are the single-precision values of 2.7 and 2.18.
constexpr float CurveAExponent = 2.7f;
constexpr float CurveBExponent = 2.18f;

float Brightness(float value)
{
    return value > 0.0f ? value : 0.0f;
}

} // namespace

ExposureAdaptation::Targets ExposureAdaptation::Measure(float red, float green, float blue)
{
    red = Brightness(red);
    green = Brightness(green);
    blue = Brightness(blue);
    Targets targets;

    // A black scene gives ln 0, minus infinity: the lowest branch of both curves.
    const float xA = std::log(10.0f * (0.33f * red + 0.71f * green + 0.08f * blue));
    float yA;
    if (xA <= -2.6f)
        yA = -0.72f;
    else if (xA >= 1.9f)
        yA = xA - 1.255f;
    else
        yA = std::pow(0.249f * xA + 0.65f, CurveAExponent) - 0.72f;
    targets.a = std::exp(-yA);

    const float j = 10.0f * (0.702f * red + 1.039f * green + 0.433f * blue);
    const float xB = std::log(j);
    float yB;
    if (xB <= -3.94f)
        yB = -2.86f;
    else if (xB >= -1.44f)
        yB = xB - 0.395f;
    else
        yB = std::pow(0.405f * xB + 1.6f, CurveBExponent) - 2.86f;
    targets.b = std::exp(-yB);

    // An infinite brightness gives infinity over infinity; its limit, below 0, clamps to 0.
    const float k = (100.0f - 0.25f * j) / (j + 100.0f);
    targets.k = k > 0.0f ? (k < 1.0f ? k : 1.0f) : 0.0f;
    return targets;
}

void ExposureAdaptation::Adapt(const Targets& targets, float dt, float& exposureA, float& exposureB)
{
    exposureA += (targets.a - exposureA) * dt * 10.0f;
    exposureB += (targets.b - exposureB) * dt * 2.5f;
}

Hx::Vec4 ExposureAdaptation::Color(float exposureTweak, float exposureA, float exposureB, float k)
{
    const float base = exposureTweak * exposureA * (2.0f - k);
    return Hx::Vec4(base, base, base, exposureTweak * exposureB * k);
}

} // namespace Vo
