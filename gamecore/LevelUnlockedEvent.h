#pragma once
#include "gamecore/GameEvent.h"

#include <string>

namespace Vo
{

// The next level of the current set was unlocked: its display name and its file key. Its
// raiser owns it.
class LevelUnlockedEvent : public GameEvent
{
public:
    static constexpr const char* Name = "Level Unlocked";

    LevelUnlockedEvent(const std::string& displayName, const std::string& fileKey)
        : GameEvent(Name), levelName(displayName), levelFile(fileKey)
    {
    }
    LevelUnlockedEvent(const LevelUnlockedEvent&) = default;

    std::string levelName;
    std::string levelFile;
};

} // namespace Vo
