#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/core/ISystem.h"

namespace Hx
{

class IEnumLogicMarker;

// Runs every active level marker once per frame, in list order.
class EnumLogicManager_ : public ISystem
{
public:
    EnumLogicManager_();
    ~EnumLogicManager_() override;
    EnumLogicManager_(const EnumLogicManager_&) = delete;
    EnumLogicManager_& operator=(const EnumLogicManager_&) = delete;

    static EnumLogicManager_* GetInstance() { return instance; }

    void Add(IEnumLogicMarker* marker);
    void Remove(IEnumLogicMarker* marker);
    const ComponentList& GetList() const { return markers; }

    const char* VName() override { return "EnumLogicManager"; }
    void VUpdate(float dt) override;

private:
    static EnumLogicManager_* instance;

    ComponentList markers;
};

} // namespace Hx
