#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/core/ISystem.h"

namespace Hx
{

class IUpdateComponent;

// Calls VUpdate of every active update component once per frame, and tells them when
// developer pause begins and ends. Components join and leave its list in their own
// activation, also from inside an update.
class ComponentManager_ : public ISystem
{
public:
    ComponentManager_();
    ~ComponentManager_() override;
    ComponentManager_(const ComponentManager_&) = delete;
    ComponentManager_& operator=(const ComponentManager_&) = delete;

    static ComponentManager_* GetInstance() { return instance; }

    void Add(IUpdateComponent* component);
    void Remove(IUpdateComponent* component);
    const ComponentList& GetList() const { return updateList; }

    const char* VName() override { return "ComponentManager"; }
    void VInitialize() override;
    void VUpdate(float dt) override;

private:
    static ComponentManager_* instance;

    ComponentList updateList;
    int lastMode = ActivationPlay;
};

} // namespace Hx
