#pragma once
#include <string>

namespace Vo
{

// One level of a level set: its layer file, the mode that plays it and how it is shown and
// scored. fileKey names the level everywhere else (save data, scores, ghosts).
struct LevelData
{
    bool unlocked = true;
    std::string name = "Unnamed";
    std::string fileKey;
    int levelType = 0;
    std::string xmlFile = "quillrules.xml";
    std::string imgFile;
    int music = 1;
    int scoreStyle = 0;
    bool wingsEnabled = true;
};

} // namespace Vo
