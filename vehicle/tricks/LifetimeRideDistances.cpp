#include "vehicle/tricks/LifetimeRideDistances.h"

#include <cmath>

namespace Vo
{

namespace
{

void AddTo(double& total, float miles)
{
    if (std::isfinite(miles) && miles > 0.0f)
        total += miles;
}

} // namespace

void LifetimeRideDistances::Add(float wallMiles, float ceilingMiles)
{
    AddTo(wall, wallMiles);
    AddTo(ceiling, ceilingMiles);
}

} // namespace Vo
