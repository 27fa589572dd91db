#pragma once
#include "hexmoor/objects/ComponentListSystem.h"

namespace Hx
{

class IEnumLogicMarker;

// Runs every active level marker once per frame, in list order.
class EnumLogicManager_ : public ComponentListSystem<EnumLogicManager_, IEnumLogicMarker>
{
public:
    const char* VName() override { return "EnumLogicManager"; }
    void VUpdate(float dt) override;
};

} // namespace Hx
