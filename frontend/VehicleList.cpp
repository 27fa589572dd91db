#include "frontend/VehicleList.h"

namespace Vo
{

VehicleList* VehicleList::instance = nullptr;

VehicleList::VehicleList()
{
    instance = this;
}

VehicleList::~VehicleList()
{
    if (instance == this)
        instance = nullptr;
}

void VehicleList::Load()
{
}

const VehicleInfo* VehicleList::GetSelectedVehicle() const
{
    if (selected < 0 || static_cast<size_t>(selected) >= vehicles.size())
        return nullptr;
    return &vehicles[static_cast<size_t>(selected)];
}

} // namespace Vo
