/*
 * Hands the frame time to each marker in the inherited list.
 */
#include "hexmoor/objects/EnumLogicManager_.h"

#include "hexmoor/objects/IEnumLogicMarker.h"

namespace Hx
{

void EnumLogicManager_::VUpdate(float dt)
{
    list.ForEach([dt](Component* marker) { static_cast<IEnumLogicMarker*>(marker)->Update(dt); });
}

} // namespace Hx
