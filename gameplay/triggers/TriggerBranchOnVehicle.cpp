/*
 * Compares the selected vehicle's name with the one from level data and runs the base action only
 * on a match.
 */
#include "gameplay/triggers/TriggerBranchOnVehicle.h"

#include "gamecore/IVehicleChoice.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"

namespace Vo
{

void TriggerBranchOnVehicle::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    TriggerBase::VReflect(visitor);
    visitor->VVisitString(&vehicleNeeded, "Vehicle Needed", nullptr);
}

void TriggerBranchOnVehicle::VSerialize(Hx::IStream* stream, unsigned version)
{
    TriggerBase::VSerialize(stream, version);
    stream->Serialize(vehicleNeeded, "Vehicle Needed", "String");
}

void TriggerBranchOnVehicle::VOnTriggered()
{
    const IVehicleChoice* list = IVehicleChoice::GetInstance();
    const VehicleInfo* vehicle = list ? list->GetCurrentVehicle() : nullptr;
    // A missing vehicle list or no current vehicle blocks the signal just as a wrong name does.
    // The comparison is exact, so upper and lower case must match.
    if (vehicle && vehicle->name == vehicleNeeded)
        TriggerBase::VOnTriggered();
}

} // namespace Vo
