#pragma once
#include "gamecore/GameEvent.h"

class CarLogic;

namespace Vo
{

// The player's car died: the cause (1 hard reset, 2 deadly material, 3 crash, 4 overheat,
// 5 fall) and the car that died.
class CarDeathEvent : public GameEvent
{
public:
    static constexpr const char* Name = "Car Death";

    CarDeathEvent(int deathCause, CarLogic* deadCar) : GameEvent(Name), cause(deathCause), car(deadCar) {}

    int cause;
    CarLogic* car;
};

} // namespace Vo
