#pragma once
#include "hexmoor/objects/IntrusiveList.h"

namespace Hx
{

// Anything that wants the ramp clock once per frame. It links itself into the interpolator
// system for its whole life, so a finished ramp keeps being updated until its owner
// destroys it or starts it again.
class IInterpolator
{
public:
    IInterpolator();
    virtual ~IInterpolator();
    IInterpolator(const IInterpolator&) = delete;
    IInterpolator& operator=(const IInterpolator&) = delete;

    // Returns whether the ramp is done.
    virtual int VUpdate(float time) = 0;

    bool IsLinked() const { return linked; }

    IntrusiveLink<IInterpolator> link;

private:
    friend class InterpolatorSystem;

    bool linked = false;
};

} // namespace Hx
