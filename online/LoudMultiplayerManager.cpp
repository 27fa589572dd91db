#include "online/LoudMultiplayerManager.h"

#include <algorithm>

namespace Vo
{

std::vector<ProximityCarCooler*> LoudMultiplayerManager::coolers;

void LoudMultiplayerManager::AddCooler(ProximityCarCooler* cooler)
{
    if (std::find(coolers.begin(), coolers.end(), cooler) == coolers.end())
        coolers.push_back(cooler);
}

void LoudMultiplayerManager::RemoveCooler(ProximityCarCooler* cooler)
{
    coolers.erase(std::remove(coolers.begin(), coolers.end(), cooler), coolers.end());
}

} // namespace Vo
