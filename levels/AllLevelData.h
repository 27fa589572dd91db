#pragma once
#include "levels/LevelSet.h"

#include <string>
#include <vector>

namespace Hx
{
class HexialValue;
}

namespace Vo
{

// The catalogue of level sets, read at start-up from "LevelSets/levelsets.manifest"; it
// holds the current set and level and starts a level by naming its mode's registered level.
// Published while it lives.
class AllLevelData
{
public:
    AllLevelData();
    ~AllLevelData();
    AllLevelData(const AllLevelData&) = delete;
    AllLevelData& operator=(const AllLevelData&) = delete;

    static AllLevelData* GetInstance() { return instance; }

    void LoadLevelSets();
    void LoadLevelSet(const std::string& path);
    void ParseLevelEntry(const Hx::HexialValue* entry, LevelSet& set);

    bool SetCurrentLevelSet(const std::string& name);
    bool SetCurrentLevelNumber(int number);
    // Recomputes the current record; null (reported) without a set or a level number.
    const LevelData* SetCurrentLevelData();
    const LevelData* GetCurrentLevelData() const { return current; }
    const LevelSet* GetCurrentLevelSet() const;
    bool IsLastLevelInSet() const;
    int GetCurrentLevelMusic() const { return current ? current->music : 1; }
    static bool IsInCredits();
    static const char* GetLevelTypeName(int levelType);

    // Makes the current record's mode the next level; false without a current record.
    bool StartCurrentLevel();
    bool StartNextLevel();
    void UnlockNextLevel();
    // Replaces every object by those of the current record's layer file; false without one.
    bool LoadCurrentLevelFile();

    int GetCurrentSet() const { return currentSet; }
    int GetCurrentLevel() const { return currentLevel; }

private:
    std::vector<LevelSet> sets;
    int currentSet = -1;
    int currentLevel = -1;
    const LevelData* current = nullptr;
    static AllLevelData* instance;
};

} // namespace Vo
