/*
 * Tells listeners which vehicle was unlocked, holding its own copy of the name so that the
 * caller's string need not outlive the event.
 */
#pragma once
#include "gamecore/GameEvent.h"

#include <string>

namespace Vo
{

// A vehicle became drivable.
class VehicleUnlockedEvent : public GameEvent
{
public:
    static constexpr const char* Name = "Vehicle Unlocked";

    explicit VehicleUnlockedEvent(const std::string& vehicle) : GameEvent(Name), vehicleName(vehicle) {}
    VehicleUnlockedEvent(const VehicleUnlockedEvent&) = default;

    std::string vehicleName;
};

} // namespace Vo
