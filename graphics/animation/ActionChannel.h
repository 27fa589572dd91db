#pragma once
#include "graphics/animation/ActionTrack.h"

#include <cstdint>
#include <vector>

// The tracks that animate one bone in an action.
struct ActionChannel
{
    int32_t bone = 0;
    std::vector<ActionTrack> tracks;
};
