#pragma once
#include "gameplay/triggers/TriggerBase.h"

namespace Vo
{

// Passes the signal on only while the selected vehicle is the one named; otherwise it does
// nothing at all, not even its debug message.
class TriggerBranchOnVehicle : public TriggerBase
{
public:
    static constexpr int ComponentId = Hx::CID_TriggerBranchOnVehicle;

    int VGetID() override { return ComponentId; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VOnTriggered() override;

    std::string vehicleNeeded;
};

} // namespace Vo
