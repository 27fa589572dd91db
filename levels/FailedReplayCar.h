#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

namespace Vo
{

// On the car a failed-run replay creates: tells the replay system which object shows which
// failed run, so the failed-run camera can follow it.
class FailedReplayCar : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_FailedReplayCar;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VActivate() override {}
    void VDeactivate() override {}
};

} // namespace Vo
