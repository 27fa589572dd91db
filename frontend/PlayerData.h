#pragma once
#include <set>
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
    // The setting "control_scheme": 0 basic controls, 1 advanced controls.
    int GetControlScheme() const { return controlScheme; }
    void SetControlScheme(int scheme) { controlScheme = scheme; }
    // The levels unlocked beyond their sets' own flags, by file key; kept in memory only until
    // the save is built. False when there is no save data.
    static bool IsLevelUnlocked(const std::string& fileKey);
    void UnlockLevel(const std::string& fileKey) { unlockedLevels.insert(fileKey); }
    // The setting "show_hud".
    bool GetShowHud() const { return showHud; }

private:
    static PlayerData* instance;
    std::string currentSavePath;
    int controlScheme = 0;
    std::set<std::string> unlockedLevels;
    bool showHud = true;
};

} // namespace Vo
