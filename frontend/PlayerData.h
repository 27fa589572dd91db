#pragma once
#include <string>

namespace Vo
{

// The player's save data; published while it lives. Loading and writing the save come
// with the front end.
class PlayerData
{
public:
    PlayerData();
    ~PlayerData();
    PlayerData(const PlayerData&) = delete;
    PlayerData& operator=(const PlayerData&) = delete;

    static PlayerData* GetInstance() { return instance; }

    void LoadAtStartup();
    void SaveData(const std::string& path);
    const std::string& GetCurrentSavePath() const { return currentSavePath; }

private:
    static PlayerData* instance;
    std::string currentSavePath;
};

} // namespace Vo
