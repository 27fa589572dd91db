#include "frontend/PlayerData.h"

namespace Vo
{

PlayerData* PlayerData::instance = nullptr;

PlayerData::PlayerData()
{
    instance = this;
}

PlayerData::~PlayerData()
{
    if (instance == this)
        instance = nullptr;
}

void PlayerData::LoadAtStartup()
{
}

void PlayerData::SaveData(const std::string&)
{
}

bool PlayerData::IsLevelUnlocked(const std::string& fileKey)
{
    return instance && instance->unlockedLevels.count(fileKey) > 0;
}

} // namespace Vo
