#pragma once
#include "platform/sound/SoundTypes.h"

#include <cstdint>
#include <string>

namespace Snd
{

// A registered sound object: where its 3D sounds are heard from, and which listeners hear it
// (bit 0 is the one listener; an object no listener hears plays silently).
struct SoundObject
{
    // What a render reads of it comes first.
    Vector position;
    // Rises whenever something of its own that sets its voices' levels changes: one of its
    // game-parameter values, or its listeners.
    uint64_t revision = 0;
    uint32_t listeners = 1;
    Vector front{0.0f, 0.0f, 1.0f};
    std::string name;
};

} // namespace Snd
