/*
 * Adds ride miles to the player profile's statistics, or to two local totals while no profile
 * exists. The getters look for a profile in the same way, so sums and reads use the same store.
 */
#include "vehicle/tricks/LifetimeRideDistances.h"

#include "gamecore/IPlayerProfile.h"

#include <cmath>

namespace Vo
{

namespace
{

void AddTo(double& total, IPlayerProfile::Statistic statistic, float miles)
{
    // Both tests are needed: an infinite value passes the sign test, and NaN fails every
    // comparison.
    if (!std::isfinite(miles) || miles <= 0.0f)
        return;
    // Miles go to just one store; the totals are not merged when a profile appears.
    if (IPlayerProfile* player = IPlayerProfile::GetInstance())
        player->AddToStatistic(statistic, miles);
    else
        total += miles;
}

} // namespace

void LifetimeRideDistances::Add(float wallMiles, float ceilingMiles)
{
    AddTo(wall, IPlayerProfile::WallRideDistance, wallMiles);
    AddTo(ceiling, IPlayerProfile::CeilingRideDistance, ceilingMiles);
}

double LifetimeRideDistances::GetWall()
{
    const IPlayerProfile* player = IPlayerProfile::GetInstance();
    return player ? player->GetStatistic(IPlayerProfile::WallRideDistance) : wall;
}

double LifetimeRideDistances::GetCeiling()
{
    const IPlayerProfile* player = IPlayerProfile::GetInstance();
    return player ? player->GetStatistic(IPlayerProfile::CeilingRideDistance) : ceiling;
}

} // namespace Vo
