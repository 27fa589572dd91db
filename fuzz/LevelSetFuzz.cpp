// Bytes as a level-set file (the catalogue reads every set the manifest lists at start-up):
// whatever the file holds, the catalogue keeps only levels it can start, with a file key cut
// safely into ghost and score names, and walking every level of every set stays in bounds.
#include "FuzzWorkingFolder.h"
#include "levels/AllLevelData.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{

bool Prepare()
{
    setenv("TARVIC_NO_ERROR_BOX", "1", 1);
    FuzzWorkingFolder::Enter({"Levels", "LevelSets"});
    for (const char* level : {"Levels/a.xml", "Levels/campaign_1.xml"})
        std::ofstream(level) << "<LevelLayers />";
    return true;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = Prepare();
    (void)prepared;
    std::ofstream("LevelSets/input.xml", std::ios::binary | std::ios::trunc)
        << std::string(reinterpret_cast<const char*>(data), size);

    Vo::AllLevelData catalogue;
    catalogue.LoadLevelSet("LevelSets/input.xml");
    for (int set = 0; set < static_cast<int>(catalogue.GetLevelSets().size()); ++set)
    {
        Check(catalogue.SetCurrentLevelSet(set));
        Check(!catalogue.GetLevelSets()[set].levels.empty());
        for (int level = 0; level < catalogue.GetNumLevelsInCurrentSet(); ++level)
        {
            Check(catalogue.SetCurrentLevelNumber(level));
            const Vo::LevelData* record = catalogue.GetCurrentLevelData();
            Check(record && record->fileKey == record->xmlFile && record->fileKey.size() >= 4);
            Check(record->levelType >= Vo::LevelType_Campaign &&
                  record->levelType <= Vo::LevelType_Challenge);
            Check(!record->imgFile.empty());
            Check(!Vo::AllLevelData::IsLevelUnlocked(*record) || !catalogue.IsLevelLocked(record->fileKey));
            Check(catalogue.GetNextLevelFile().empty() == catalogue.IsLastLevelInSet());
        }
        Check(!catalogue.SetCurrentLevelNumber(catalogue.GetNumLevelsInCurrentSet()));
    }
    return 0;
}
