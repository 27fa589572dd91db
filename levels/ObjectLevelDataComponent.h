#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

namespace Vo
{

// A marker without data or behaviour: the editor tags the objects it makes for a level with it.
class ObjectLevelDataComponent : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_ObjectLevelDataComponent;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VActivate() override {}
    void VDeactivate() override {}
};

} // namespace Vo
