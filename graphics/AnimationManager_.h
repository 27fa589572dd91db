#pragma once
#include "hexmoor/core/ISystem.h"

namespace Hx
{

// Stands in the start-up order until its subsystem is built: configured, initialised,
// updated and shut down like every system, doing nothing yet.
class AnimationManager_ : public Hx::ISystem
{
public:
    const char* VName() override { return "AnimationManager"; }
    void VUpdate(float) override {}
};

} // namespace Hx
