#pragma once
#include "tools/music/MusicStem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vo
{

// Plays one note of an instrument into a buffer: drums from shaped noise and swept sines, the
// tuned instruments from detuned oscillators through moving filters.
class NoteSynth
{
public:
    // How long an instrument rings on after its note is let go, in seconds.
    static float GetRelease(const std::string& instrument);

    // Adds the note, held for `held` samples, to `out` from `start` on (cut at the buffer's end);
    // `seed` picks its noise, so a note played again with the same seed sounds the same.
    static void Play(const std::string& instrument, const MusicNote& note, size_t held, uint32_t seed,
                     std::vector<float>& out, size_t start);
};

} // namespace Vo
