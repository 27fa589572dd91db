#pragma once
#include "hexmoor/objects/Component.h"

namespace Hx
{

// What the enum-logic manager and the objects that spawn markers need of the level markers
// (EnumLogic) that the levels subsystem builds: their per-frame step, and a start with a time
// of its own and a speed (a checkpoint's ghost gates each live and drift their own way). A
// marker joins the manager's list in its own activation and leaves it in its deactivation.
class IEnumLogicMarker : public Component
{
public:
    virtual void Update(float dt) = 0;
    virtual void Start(float seconds, float speed) = 0;
};

} // namespace Hx
