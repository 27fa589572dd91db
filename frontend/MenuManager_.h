#pragma once
#include "hexmoor/core/ISystem.h"

// Stands in the start-up order until its subsystem is built: configured, initialised,
// updated and shut down like every system, doing nothing yet.
class MenuManager_ : public Hx::ISystem
{
public:
    const char* VName() override { return "MenuManager"; }
    void VUpdate(float) override {}
};
