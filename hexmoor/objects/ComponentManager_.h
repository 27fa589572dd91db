#pragma once
#include "hexmoor/objects/ComponentListSystem.h"

namespace Hx
{

class IUpdateComponent;

// Calls VUpdate of every active update component once per frame, and tells them when
// developer pause begins and ends. Components join and leave its list in their own
// activation, also from inside an update.
class ComponentManager_ : public ComponentListSystem<ComponentManager_, IUpdateComponent>
{
public:
    const char* VName() override { return "ComponentManager"; }
    void VInitialize() override;
    void VUpdate(float dt) override;

private:
    int lastMode = ActivationPlay;
};

} // namespace Hx
