#pragma once
#include "hexmoor/core/ISystem.h"

namespace Vo
{

// Stands in the start-up order until its subsystem is built: configured, initialised,
// updated and shut down like every system, doing nothing yet.
class LevelEditor : public Hx::ISystem
{
public:
    const char* VName() override { return "LevelEditor"; }
    void VUpdate(float) override {}
};

} // namespace Vo
