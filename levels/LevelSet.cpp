/*
 * Finds a level by file key; the first match wins, and the pointer aims into the set's own vector.
 */
#include "levels/LevelSet.h"

namespace Vo
{

const LevelData* LevelSet::FindLevel(const std::string& fileKey) const
{
    for (const LevelData& level : levels)
        if (level.fileKey == fileKey)
            return &level;
    return nullptr;
}

} // namespace Vo
