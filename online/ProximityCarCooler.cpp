/*
 * Turns a car's squared distance into a cooling or heating strength, with the no-effect distance
 * as the border between the two. A cooler is known to the LAN manager only from activation to
 * deactivation, so the two calls have to stay paired.
 */
#include "online/ProximityCarCooler.h"

#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "online/LoudMultiplayerManager.h"

#include <algorithm>

namespace Vo
{

void ProximityCarCooler::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitBool(&cools, "Cools", nullptr);
    visitor->VVisitBool(&heats, "Heats", nullptr);
    visitor->VVisitFloat(&maxCoolingDistance, "Distance for Max Cooling", nullptr);
    visitor->VVisitFloat(&noEffectDistance, "Distance for No Effect", nullptr);
    visitor->VVisitFloat(&maxHeatingDistance, "Distance for Max Heating", nullptr);
}

// Not serialised: every cooler starts with these numbers.
void ProximityCarCooler::VInitialize(int)
{
    cools = true;
    heats = true;
    maxCoolingDistance = 10000.0f;
    noEffectDistance = 90000.0f;
    maxHeatingDistance = 640000.0f;
}

void ProximityCarCooler::VActivate()
{
    LoudMultiplayerManager::AddCooler(this);
}

void ProximityCarCooler::VDeactivate()
{
    LoudMultiplayerManager::RemoveCooler(this);
}

// Full strength over the first two thirds of the way out to the no-effect distance.
float ProximityCarCooler::GetCoolFactor(float distanceSquared) const
{
    if (!cools || distanceSquared > noEffectDistance)
        return 0.0f;
    if (distanceSquared <= maxCoolingDistance)
        return 1.0f;
    // At 50000 the product is 1.5 and is cut to 1; at 70000 it is 3 * 0.25 = 0.75. Equal distances
    // never get here, so the divisor is not zero.
    return std::min(1.0f, 3.0f * (1.0f - (distanceSquared - maxCoolingDistance) /
                                             (noEffectDistance - maxCoolingDistance)));
}

float ProximityCarCooler::GetHeatFactor(float distanceSquared) const
{
    if (!heats || distanceSquared < noEffectDistance)
        return 0.0f;
    if (distanceSquared >= maxHeatingDistance)
        return 1.0f;
    // Rises evenly in squared distance: 365000 gives 275000 / 550000 = 0.5.
    return (distanceSquared - noEffectDistance) / (maxHeatingDistance - noEffectDistance);
}

} // namespace Vo
