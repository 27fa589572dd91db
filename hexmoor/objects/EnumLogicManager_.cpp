#include "hexmoor/objects/EnumLogicManager_.h"

#include "hexmoor/objects/IEnumLogicMarker.h"

namespace Hx
{

EnumLogicManager_* EnumLogicManager_::instance = nullptr;

EnumLogicManager_::EnumLogicManager_()
{
    instance = this;
}

EnumLogicManager_::~EnumLogicManager_()
{
    markers.Clear();
    if (instance == this)
        instance = nullptr;
}

void EnumLogicManager_::Add(IEnumLogicMarker* marker)
{
    markers.PushBack(marker);
}

void EnumLogicManager_::Remove(IEnumLogicMarker* marker)
{
    markers.Remove(marker);
}

void EnumLogicManager_::VUpdate(float dt)
{
    markers.ForEach([dt](Component* marker) { static_cast<IEnumLogicMarker*>(marker)->Update(dt); });
}

} // namespace Hx
