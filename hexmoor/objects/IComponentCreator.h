#pragma once
#include "hexmoor/objects/Component.h"

namespace Hx
{

// Makes and unmakes the components of one type. The factory keeps one per registered type
// and creates and destroys components only through it.
class IComponentCreator
{
public:
    virtual ~IComponentCreator() = default;
    virtual Component* Create() = 0;
    virtual void Destroy(Component* component) { delete component; }
};

} // namespace Hx
