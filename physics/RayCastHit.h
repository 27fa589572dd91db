#pragma once
#include "hexmoor/math/Vec3.h"

namespace Vo
{

class ColliderAbstract;

// One ray hit: the point is origin + t * delta, the normal points out of the collider.
struct RayCastHit
{
    ColliderAbstract* collider = nullptr;
    float t = 0.0f;
    Hx::Vec3 normal;
    Hx::Vec3 point;
};

} // namespace Vo
