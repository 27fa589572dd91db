#pragma once
#include "hexmoor/math/Vec3.h"

namespace Vo
{

class ColliderAbstract;

// One contact, written in place by the narrow-phase tests. The normal is a unit vector from
// collider a toward collider b; depth is the penetration along it (above 0 when the shapes
// overlap); each point lies on or in its own collider, the deepest point toward the other.
struct CollisionInfo
{
    ColliderAbstract* a = nullptr;
    ColliderAbstract* b = nullptr;
    float depth = 0.0f;
    Hx::Vec3 normal;
    Hx::Vec3 pointOnA;
    Hx::Vec3 pointOnB;
};

} // namespace Vo
