#pragma once
#include "hexmoor/math/Mtx44.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/math/Vec3.h"

#include <cstdint>

// One bone of an armature: its bind pose in model space as the file gives it, and the values
// derived from it at load. The bone's own axis is its local +Y.
struct ArmatureBone
{
    // Model space to bone space.
    Hx::Mtx44 inverseBind;
    Hx::Mtx44 bind;
    // Relative to the parent: the parent's inverse bind times the bind.
    Hx::Mtx44 localBind;
    Hx::Quat localRotation = Hx::Quat(1, 0, 0, 0);
    float localScale = 1.0f;
    Hx::Vec3 localPosition;
    float length = 0.0f;
    int32_t parent = -1;
};
