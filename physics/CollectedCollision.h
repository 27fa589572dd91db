#pragma once
#include "hexmoor/math/Vec3.h"

namespace Vo
{

class ColliderAbstract;

// One contact as an object's collector sees it, from its own collider ("this") against the
// collider it met. Velocities are those from before the contact's response; the impact
// speed is normal . relativeVelocity.
struct CollectedCollision
{
    // On this collider.
    Hx::Vec3 point;
    // Unit, from the other collider toward this one.
    Hx::Vec3 normal;
    // The other's contact point velocity minus this one's.
    Hx::Vec3 relativeVelocity;
    // This collider's body's; zero without a body.
    Hx::Vec3 linearVelocity;
    Hx::Vec3 angularVelocity;
    // Valid only within the frame the record was written in.
    ColliderAbstract* other = nullptr;
};

} // namespace Vo
