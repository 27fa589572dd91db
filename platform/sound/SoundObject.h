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
    std::string name;
    Vector position;
    Vector front{0.0f, 0.0f, 1.0f};
    uint32_t listeners = 1;
    // Rises whenever one of its own game-parameter values changes.
    uint64_t parameterRevision = 0;
};

} // namespace Snd
