#include "graphics/components/Light.h"

#include <cmath>

namespace
{

constexpr float RadiansPerDegree = 0.017453292f;

} // namespace

void Light::SetAttenuation(float nearDistance, float farDistance)
{
    attenuationNear = nearDistance;
    attenuationFar = farDistance;
}

void Light::SetSpotAnglesDegrees(float inner, float outer)
{
    innerAngle = inner;
    outerAngle = outer;
    tanOuterOrLength = std::tan(outer * RadiansPerDegree);
    cosInner = std::cos(inner * RadiansPerDegree);
    cosOuterOrWidth = std::cos(outer * RadiansPerDegree);
}
