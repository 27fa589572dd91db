#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>
#include <vector>

// The two-track look of the car's wheels: each visual wheel stands at the midpoint of a pair of
// controller wheels (2i and 2i + 1), spins at their mean speed and steers with the first.
class CycleWheelLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CycleWheelLogic;

    struct Entry
    {
        std::string modelName;
        Hx::GameObjectHandle spinObject;
        Hx::GameObjectHandle wheelObject;
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    std::vector<Entry> entries;
};
