#pragma once
#include "hexmoor/math/Vec3.h"

// One distinct vertex position of a cloth mesh, in the mesh's local space.
struct ClothParticle
{
    Hx::Vec3 restPosition;
    Hx::Vec3 position;
    Hx::Vec3 previousPosition;
    Hx::Vec3 velocity;
    Hx::Vec3 normal;
    // Black vertices are anchors and stay where they are.
    bool free = true;
};
