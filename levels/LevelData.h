#pragma once
#include <string>

namespace Vo
{

// The level classes a record can name, by the number its set file gives ("hx_level").
enum LevelType : int
{
    LevelType_Campaign = 0,
    LevelType_Stunt = 1,
    LevelType_Tutorial = 2,
    LevelType_Challenge = 3,
};

// One playable level of a level set, as the set file describes it. The file key names the
// level everywhere else: the save data's unlocked levels, the score tables, the ghost folders.
struct LevelData
{
    bool unlocked = true;
    std::string name = "Unnamed";
    std::string fileKey;
    int levelType = LevelType_Campaign;
    std::string xmlFile = "quillrules.xml";
    std::string imgFile;
    int music = 1;
    // 0: no scores and no results; otherwise the score tables' style flags (bit 0: by time).
    int scoreStyle = 0;
    bool wingsEnabled = true;
};

} // namespace Vo
