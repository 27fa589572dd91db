#pragma once
#include "hexmoor/objects/Component.h"

namespace Hx
{

// What the enum-logic manager needs of the level markers (EnumLogic) that the levels
// subsystem builds: their per-frame step. A marker joins the manager's list in its own
// activation and leaves it in its deactivation.
class IEnumLogicMarker : public Component
{
public:
    virtual void Update(float dt) = 0;
};

} // namespace Hx
