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

} // namespace Vo
