/*
 * Keeps an interpolator registered with InterpolatorSystem from its construction until its
 * destruction, unless it was unlinked earlier.
 */
#include "hexmoor/IInterpolator.h"

#include "hexmoor/InterpolatorSystem.h"

namespace Hx
{

IInterpolator::IInterpolator()
{
    InterpolatorSystem::GetInstance()->Link(this);
}

IInterpolator::~IInterpolator()
{
    if (linked)
        InterpolatorSystem::GetInstance()->Unlink(this);
}

} // namespace Hx
