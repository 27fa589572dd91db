#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// One streak from its object to a target point that its creator sets, turned to face the
// camera every frame; whoever made it ends it.
class SparkLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_SparkLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VUpdate(float dt) override;

    Hx::Vec3 target;
};
