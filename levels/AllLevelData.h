#pragma once
#include "gamecore/ILevelCatalogue.h"
#include "levels/LevelSet.h"

#include <string>
#include <vector>

namespace Hx
{
class HexialValue;
}

namespace Vo
{

// The catalogue of playable levels: the level sets the manifest lists, the current set and
// level that the menus choose and the race levels read, and the start of a level through the
// level class its record names. Published while it lives.
//
// Set files are outside input: an entry without a level file, with a level file that does not
// exist, or with a level type no class stands for is reported and left out, so the catalogue
// never offers a level it cannot start.
class AllLevelData : public ILevelCatalogue
{
public:
    static constexpr const char* ManifestPath = "LevelSets/levelsets.manifest";
    static constexpr const char* LevelFolder = "Levels/";

    AllLevelData();
    ~AllLevelData() override;
    AllLevelData(const AllLevelData&) = delete;
    AllLevelData& operator=(const AllLevelData&) = delete;

    static AllLevelData* GetInstance() { return instance; }

    // Every set the manifest lists, in its order; the first becomes current.
    void LoadLevelSets(const char* manifestPath = ManifestPath);
    // Appends the set when the file reads and holds at least one level.
    void LoadLevelSet(const std::string& path);
    // Appends the entry's record to the set, unless the entry is reported as unusable.
    void ParseLevelEntry(const Hx::HexialValue* entry, LevelSet& set);

    bool SetCurrentLevelSet(const std::string& name);
    bool SetCurrentLevelSet(int index);
    bool SetCurrentLevelNumber(int number);
    // The record of the current set and level number, or null (reported) when there is none;
    // `current` then keeps its previous value.
    const LevelData* SetCurrentLevelData();

    const LevelData* GetCurrentLevelData() const { return current; }
    const LevelSet* GetCurrentLevelSet() const;
    const std::vector<LevelSet>& GetLevelSets() const { return sets; }
    int GetCurrentSet() const { return currentSet; }
    int GetCurrentLevel() const { return currentLevel; }
    int GetNumLevelsInCurrentSet() const;
    bool IsLastLevelInSet() const;
    std::string GetNextLevelFile() const;
    std::string GetCurrentLevelFile() const;
    int GetCurrentLevelMusic() const;
    int GetCurrentLevelScoreStyle() const;

    // By its own flag or by the save data.
    static bool IsLevelUnlocked(const LevelData& record);
    // True unless some record with the key, in any set, is unlocked.
    bool IsLevelLocked(const std::string& fileKey) const;
    bool AreWingsEnabled() const override;
    static bool IsInCredits();
    // The registered name of the level class that plays the level type.
    static const char* GetLevelTypeName(int levelType);

    // Makes the current record's level class the next level. False (reported) when there is
    // no current record or no class is registered under its name.
    bool StartCurrentLevel();
    bool StartLevelSet(int index);
    bool StartLevelSet(const std::string& name);
    // False (reported), changing nothing, when the current level is the last of its set.
    bool StartNextLevel();
    void UnlockNextLevel();
    // Replaces every object by the current level's file; false when there is no current record.
    bool LoadCurrentLevelFile();

private:
    bool IsValidSet(int index) const { return index >= 0 && index < static_cast<int>(sets.size()); }
    // The current set, after the current level number is set to its first level.
    bool StartFirstLevelOfCurrentSet();

    std::vector<LevelSet> sets;
    int currentSet = -1;
    int currentLevel = -1;
    LevelData* current = nullptr;
    static AllLevelData* instance;
};

} // namespace Vo
