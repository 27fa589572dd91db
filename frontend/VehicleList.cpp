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

} // namespace Vo
