#pragma once
#include "levels/ReplayAction.h"
#include "levels/ReplayObjectState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vo
{

// The five arrays of a recording, as the ghost file holds them: the actions, the running
// action count at the end of each tick, one name index per create action, one state per
// update action, and the replay object names in order of first use.
struct ReplayRecording
{
    std::vector<ReplayAction> actions;
    std::vector<uint32_t> tickEnds;
    std::vector<uint16_t> creationNameIndices;
    std::vector<ReplayObjectState> objectStates;
    std::vector<std::string> names;

    // Empties the arrays and keeps their room.
    void Clear()
    {
        actions.clear();
        tickEnds.clear();
        creationNameIndices.clear();
        objectStates.clear();
        names.clear();
    }
};

} // namespace Vo
