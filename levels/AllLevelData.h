#pragma once

namespace Vo
{

// The level-set catalogue; published while it lives. Level sets come with the levels subsystem.
class AllLevelData
{
public:
    AllLevelData();
    ~AllLevelData();
    AllLevelData(const AllLevelData&) = delete;
    AllLevelData& operator=(const AllLevelData&) = delete;

    static AllLevelData* GetInstance() { return instance; }

    void LoadLevelSets();

    int GetCurrentSet() const { return currentSet; }
    int GetCurrentLevel() const { return currentLevel; }
    // Whether the current level lets the car open its wings; every level does until the level
    // sets say otherwise.
    bool AreWingsEnabled() const { return wingsEnabled; }
    void SetWingsEnabled(bool enabled) { wingsEnabled = enabled; }

private:
    int currentSet = -1;
    int currentLevel = -1;
    bool wingsEnabled = true;
    static AllLevelData* instance;
};

} // namespace Vo
