#pragma once
#include "levels/LevelData.h"

#include <string>
#include <vector>

namespace Vo
{

// An ordered list of levels read from one level-set file.
struct LevelSet
{
    std::string name;
    std::string file;
    std::string description;
    std::vector<LevelData> levels;

    // The level of that file key, or null.
    const LevelData* FindLevel(const std::string& key) const
    {
        for (const LevelData& level : levels)
            if (level.fileKey == key)
                return &level;
        return nullptr;
    }
};

} // namespace Vo
