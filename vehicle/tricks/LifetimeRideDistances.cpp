#include "vehicle/tricks/LifetimeRideDistances.h"

#include "frontend/PlayerData.h"

#include <cmath>

namespace Vo
{

namespace
{

void AddTo(double& total, PlayerData::Statistic statistic, float miles)
{
    if (!std::isfinite(miles) || miles <= 0.0f)
        return;
    if (PlayerData* player = PlayerData::GetInstance())
        player->AddToStatistic(statistic, miles);
    else
        total += miles;
}

} // namespace

void LifetimeRideDistances::Add(float wallMiles, float ceilingMiles)
{
    AddTo(wall, PlayerData::WallRideDistance, wallMiles);
    AddTo(ceiling, PlayerData::CeilingRideDistance, ceilingMiles);
}

double LifetimeRideDistances::GetWall()
{
    const PlayerData* player = PlayerData::GetInstance();
    return player ? player->GetStatistic(PlayerData::WallRideDistance) : wall;
}

double LifetimeRideDistances::GetCeiling()
{
    const PlayerData* player = PlayerData::GetInstance();
    return player ? player->GetStatistic(PlayerData::CeilingRideDistance) : ceiling;
}

} // namespace Vo
