#pragma once
#include "gamecore/GameEvent.h"

#include <string>
#include <utility>

namespace Vo
{

// The car refused the player something and says why ("Too Hot"), for that many seconds on the
// HUD's warning line.
class CarWarningEvent : public GameEvent
{
public:
    static constexpr const char* Name = "Car Warning";

    CarWarningEvent(std::string warningText, float warningSeconds)
        : GameEvent(Name), text(std::move(warningText)), seconds(warningSeconds)
    {
    }

    std::string text;
    float seconds;
};

} // namespace Vo
