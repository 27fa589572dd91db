#pragma once
#include "gamecore/VehicleInfo.h"

namespace Vo
{

// The car the player chose, for the levels that build it and the triggers that branch on it.
// The vehicle catalogue belongs to the frontend, which comes after them; it implements this
// face and publishes it while it lives.
class IVehicleChoice
{
public:
    virtual ~IVehicleChoice() = default;

    // Null while no catalogue lives.
    static IVehicleChoice* GetInstance() { return published; }

    // Null while the catalogue is empty or the choice is outside it.
    virtual const VehicleInfo* GetCurrentVehicle() const = 0;

protected:
    inline static IVehicleChoice* published = nullptr;
};

} // namespace Vo
