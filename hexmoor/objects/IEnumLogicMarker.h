#pragma once
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/Component.h"

namespace Hx
{

// What the enum-logic manager and the objects that spawn markers need of the level markers
// (EnumLogic) that the levels subsystem builds: their per-frame step, a start with a time of
// its own and a speed (a checkpoint's ghost gates each live and drift their own way), and the
// colours a fade blends between (a boost ring's trail takes the ring's). A marker joins the
// manager's list in its own activation and leaves it in its deactivation.
class IEnumLogicMarker : public Component
{
public:
    virtual void Update(float dt) = 0;
    virtual void Start(float seconds, float speed) = 0;
    virtual void SetColours(const Vec4& start, const Vec4& end) = 0;
};

} // namespace Hx
