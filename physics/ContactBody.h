#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"

namespace Vo
{

// One side of a contact as the response sees it. Without a body every number is zero and
// every pointer null; a kinematic body has zero inverse mass and inertia and null pointers
// but its true point velocity. A null pointer means that side is not changed.
struct ContactBody
{
    float friction = 0.0f;
    float restitution = 0.0f;
    Hx::Mtx33 inverseInertia; // world space
    float inverseMass = 0.0f;
    Hx::Vec3 leverArm;      // contact point minus the body's world centre of mass
    Hx::Vec3 pointVelocity; // linear velocity + angular velocity x lever arm
    Hx::Vec3* position = nullptr;
    Hx::Vec3* linearVelocity = nullptr;
    Hx::Vec3* angularVelocity = nullptr;
};

} // namespace Vo
