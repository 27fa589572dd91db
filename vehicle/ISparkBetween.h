#pragma once
#include "hexmoor/objects/GameObjectHandle.h"

namespace Vo
{

// What the wreck writes into a spark streak between two objects (component 76). The streak
// itself belongs to the gameplay props, which come after the car; it implements this face so
// that the car's wreck can fill it without knowing the props.
class ISparkBetween
{
public:
    virtual ~ISparkBetween() = default;

    // mode 1: the ends are the two objects' positions.
    virtual void VSetSpark(const Hx::GameObjectHandle& endA, const Hx::GameObjectHandle& endB, int mode,
                           float brightness, float lifetime) = 0;
};

} // namespace Vo
