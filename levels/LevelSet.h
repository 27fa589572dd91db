#pragma once
#include "levels/LevelData.h"

#include <string>
#include <vector>

namespace Vo
{

// An ordered list of levels read from one level-set file: the campaign, the challenges, the
// tutorial.
struct LevelSet
{
    // The record with this file key, or null.
    const LevelData* FindLevel(const std::string& fileKey) const;

    std::string name;
    std::string file;
    std::string description;
    std::vector<LevelData> levels;
};

} // namespace Vo
