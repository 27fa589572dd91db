#pragma once
#include "hexmoor/math/Quat.h"
#include "hexmoor/math/Vec3.h"

#include <vector>

// A bone's local pose at every frame of an action, sampled once at load.
struct BoneKeys
{
    std::vector<Hx::Vec3> positions;
    std::vector<Hx::Quat> rotations;
    std::vector<float> scales;
};
