#pragma once
#include "hexmoor/levels/Level.h"

namespace Vo
{

// Switches at once to the level named in "LevelRestarterlevel_DestLevel": a level cannot be
// the next level of itself, so restarts and steps to the next level of a set pass through
// here and the destination loads afresh.
class LevelRestarterLevel : public Hx::Level
{
public:
    void VLoad() override {}
    void VUnload() override {}
    void VOnUpdate(float dt) override;
};

} // namespace Vo
