#pragma once
#include "hexmoor/math/Vec3.h"

namespace Vo
{

// A prop that the car smashes when it hits it hard enough: the screen (component 121) and the
// street light (component 106). The breakables belong to the gameplay props, which come after
// the car; they implement this face so that the car's collisions can break them.
class ICarBreakable
{
public:
    virtual ~ICarBreakable() = default;

    // contact: where the car met the prop; carVelocity: the car's velocity at that contact.
    virtual void VBreakByCar(const Hx::Vec3& contact, const Hx::Vec3& carVelocity) = 0;
};

} // namespace Vo
