/*
 * Ties an interpolator's lifetime to its place in the shared update list.
 */
#include "hexmoor/math/IInterpolator.h"

#include "hexmoor/math/InterpolatorSystem.h"

namespace Hx
{

IInterpolator::IInterpolator()
{
    InterpolatorSystem::GetInstance()->Link(this);
}

IInterpolator::~IInterpolator()
{
    // False once the system has let go of it.
    if (linked)
        InterpolatorSystem::GetInstance()->Unlink(this);
}

} // namespace Hx
