#pragma once
#include <cstdint>

namespace Vo
{

// One step of a recording: what happens to the object in a slot. The ghost file stores the
// type in the first two bytes and the slot in the next two.
struct ReplayAction
{
    enum Type : uint16_t
    {
        Create = 0,
        Destroy = 1,
        Update = 2,
        AnimationForward = 3,
        AnimationBackward = 4,
    };

    uint16_t type = Create;
    uint16_t slot = 0;
};

} // namespace Vo
