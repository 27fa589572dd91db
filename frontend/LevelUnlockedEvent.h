#pragma once
#include "frontend/GameEvent.h"

#include <string>

namespace Vo
{

// The level after the one just finished may now be played: its display name and file key.
class LevelUnlockedEvent : public GameEvent
{
public:
    static constexpr const char* Name = "Level Unlocked";

    LevelUnlockedEvent(const std::string& name, const std::string& file)
        : GameEvent(Name), levelName(name), levelFile(file)
    {
    }

    std::string levelName;
    std::string levelFile;
};

} // namespace Vo
