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

private:
    int currentSet = -1;
    int currentLevel = -1;
    static AllLevelData* instance;
};

} // namespace Vo
