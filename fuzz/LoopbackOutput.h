#pragma once
#include "platform/sound/AudioOutput.h"

#include <cstdlib>
#include <string>

// The sound layer on a loopback device at 48 kHz, opened once for the whole fuzzing run: the
// sound targets render into memory, not a sound card.
inline Snd::AudioOutput& LoopbackOutput()
{
    static Snd::AudioOutput* const output = []
    {
        auto* opened = new Snd::AudioOutput;
        std::string description;
        std::string error;
        if (!opened->Open(Snd::Output::Loopback, 48000, description, error))
            std::abort();
        return opened;
    }();
    return *output;
}
