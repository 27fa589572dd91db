#pragma once
#include "graphics/animation/ActionChannel.h"
#include "graphics/animation/BoneKeys.h"

#include <cstdint>
#include <string>
#include <vector>

// A keyframed animation of the skeleton.
struct ArmatureAction
{
    std::string name;
    int32_t frameCount = 0;
    float frameRate = 0.0f;
    std::vector<ActionChannel> channels;
    // One per bone, built after the load.
    std::vector<BoneKeys> keys;
};
