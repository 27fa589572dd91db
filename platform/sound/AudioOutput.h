#pragma once
#include "platform/sound/Efx.h"
#include "platform/sound/SoundTypes.h"

#include <AL/alc.h>
#include <AL/alext.h>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Snd
{

// The OpenAL Soft device and context the layer mixes into. Asked for the system's device
// where there is none (no sound card, a machine without audio), it opens a loopback device
// and renders it in step with the clock into nothing: a null output that never fails for
// want of a device. Asked for the loopback output, it mixes only when RenderSamples asks.
class AudioOutput
{
public:
    AudioOutput() = default;
    ~AudioOutput() { Close(); }
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Makes the context current. `description` says what was opened.
    bool Open(Output output, int sampleRate, std::string& description, std::string& error);
    void Close();

    // Seconds of mixed output since Open: the samples rendered for the loopback, the clock
    // otherwise.
    double Now() const;
    // The null output mixes the time passed since its last call, the stepped one the time it
    // was stepped by; others need nothing.
    void Advance();
    // Moves the stepped output's time on; the others keep their own.
    void Step(double seconds);
    // Interleaved stereo floats from the loopback output; 0 frames from the others.
    unsigned RenderSamples(float* stereo, unsigned frames);

    const Efx& GetEfx() const { return efx; }

private:
    enum class Mode
    {
        Device,
        Loopback,
        Null,
        Stepped,
    };

    bool OpenLoopback(int rate, std::string& error);

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    PFNALCSETTHREADCONTEXTPROC setThreadContext = nullptr;
    PFNALCGETTHREADCONTEXTPROC getThreadContext = nullptr;
    Mode mode = Mode::Device;
    int sampleRate = 0;
    uint64_t renderedFrames = 0;
    double steppedTime = 0.0;
    std::chrono::steady_clock::time_point opened;
    std::vector<float> scratch;
    Efx efx;
};

} // namespace Snd
