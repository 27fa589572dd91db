#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

namespace Vo
{

// Rides on an object whose tweak bar is open and closes that bar when the object is
// deactivated or destroyed.
class TweakBarAutoCloser : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_TweakBarAutoCloser;

    TweakBarAutoCloser() = default;
    // Joined after the object was activated, it may never be deactivated: its end closes the
    // bar as well.
    ~TweakBarAutoCloser() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VActivate() override {}
    void VDeactivate() override;
};

} // namespace Vo
