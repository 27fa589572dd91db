#pragma once
#include "hexmoor/core/ISystem.h"

namespace Vo
{

// Stands in the start-up order until its subsystem is built: configured, initialised,
// updated and shut down like every system, doing nothing yet.
class TriggerManager : public Hx::ISystem
{
public:
    const char* VName() override { return "TriggerManager"; }
    void VUpdate(float) override {}
};

} // namespace Vo
