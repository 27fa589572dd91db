#pragma once
#include "hexmoor/levels/Level.h"

// A level that only has to exist for an action to pick it.
class EmptyLevel : public Hx::Level
{
public:
    void VLoad() override {}
    void VUnload() override {}
    void VOnUpdate(float) override {}
};
