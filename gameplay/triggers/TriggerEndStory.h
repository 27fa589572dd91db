#pragma once
#include "gameplay/triggers/TriggerBase.h"

namespace Vo
{

// The finale's last step: swaps the object "corecorecore" for one made from the blueprint
// "corecorecore2" in the same pose and colours, and finishes the level (which also starts
// every at-finish trigger). It replaces the base action: its chain ends here.
class TriggerEndStory : public TriggerBase
{
public:
    static constexpr int ComponentId = Hx::CID_TriggerEndStory;

    int VGetID() override { return ComponentId; }
    void VOnTriggered() override;
};

} // namespace Vo
