#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <cstdint>
#include <vector>

namespace Vo
{

// Holds the row objects of a score screen in three lists and owns them: they are destroyed
// when the component is deactivated, and again, any added meanwhile, when it is destroyed.
class ScoresScreenComponent : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_ScoresScreenComponent;

    ~ScoresScreenComponent() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int) override;
    void VUpdate(float) override {}
    void VOnDeactivate() override { ClearRows(); }

    // Destroys every row object that still exists, list by list, and empties the lists.
    void ClearRows();

    int firstValue = 0;
    int secondValue = 1;
    std::vector<Hx::GameObjectHandle> rows[3];
    uint32_t reserved[6] = {};
};

} // namespace Vo
