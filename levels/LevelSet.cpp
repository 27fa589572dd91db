#include "levels/LevelSet.h"

namespace Vo
{

LevelData* LevelSet::FindLevel(const std::string& fileKey)
{
    for (LevelData& level : levels)
        if (level.fileKey == fileKey)
            return &level;
    return nullptr;
}

} // namespace Vo
