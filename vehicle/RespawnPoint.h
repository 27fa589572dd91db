#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"

class CarLogic;

// Level data moves the car's respawn point (respawn triggers, checkpoint gates, the start
// tunnel). A point is taken only somewhere finite, with an orientation that can be made a
// rotation: a point at infinity, or an all-zero or mirrored orientation, would put the car at
// infinity or on its back at its next reset, and every reset after.
class RespawnPoint
{
public:
    // Sets the car's respawn point, the orientation made orthonormal; false, and the car's
    // last point kept, when the point is not one the car can take.
    static bool Set(CarLogic& car, const Hx::Vec3& position, const Hx::Mtx33& orientation);

    static bool Finite(const Hx::Vec3& v);
    // Every element finite, no axis of (near) zero length, the axes far from one plane and not
    // mirrored: what Hx::Mtx33::OrthogonalizeThis turns into a rotation of the same sense.
    static bool RotationLike(const Hx::Mtx33& m);
};
