#pragma once
#include "graphics/animation/ArmatureAction.h"
#include "graphics/animation/ArmatureBone.h"

#include <string>
#include <vector>

// One skeleton in its bind pose and its actions, as an armature file holds them.
struct ArmatureData
{
    std::vector<ArmatureBone> bones;
    std::vector<std::string> boneNames;
    std::vector<ArmatureAction> actions;
};
