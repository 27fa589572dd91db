/*
 * Opens an OpenAL output and keeps its time, either on a real device or on a loopback device that
 * this code has to pump. Open picks one of four modes. Device output mixes by itself, Loopback
 * mixes in RenderSamples, and Null and Stepped mix in Advance and discard the result.
 * renderedFrames ties them together: it records how far the pumped modes have got and serves as
 * the clock for Loopback and Stepped. Step moves the stepped time, which reaches Now only after
 * the next Advance.
 */
#include "platform/sound/AudioOutput.h"

#include <AL/al.h>
#include <algorithm>

namespace Snd
{

namespace
{

// Two sends per source leave room for a reverb beside the one the banks use.
constexpr ALCint AuxiliarySends = 2;
// The null output mixes at most this much at a time, however long a frame took.
constexpr double NullOutputLongestStep = 0.25;

} // namespace

// Any earlier output is closed first, so Open may be called again. `rate` matters only to the
// loopback and stepped outputs; a real device reports its own and the null output uses 48000.
bool AudioOutput::Open(Output output, int rate, std::string& description, std::string& error)
{
    Close();
    opened = std::chrono::steady_clock::now();
    renderedFrames = 0;
    steppedTime = 0.0;
    if (output == Output::Loopback || output == Output::Stepped)
    {
        if (!OpenLoopback(rate, error))
            return false;
        mode = output == Output::Loopback ? Mode::Loopback : Mode::Stepped;
        description = output == Output::Loopback ? "loopback output at " + std::to_string(rate) + " Hz"
                                                 : "null output in step with the game";
    }
    else if ((device = alcOpenDevice(nullptr)) != nullptr)
    {
        // Attributes are key and value pairs closed by a single 0.
        const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, AuxiliarySends, 0};
        context = alcCreateContext(device, attributes);
        if (!context)
        {
            error = "alcCreateContext failed on the default device";
            Close();
            return false;
        }
        mode = Mode::Device;
        ALCint frequency = 0;
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
        sampleRate = frequency > 0 ? frequency : 48000;
        const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        description = std::string("device \"") + (name ? name : "?") + "\"";
    }
    else
    {
        // No device to open: mix into nothing at the rate a device would take it.
        if (!OpenLoopback(48000, error))
            return false;
        mode = Mode::Null;
        description = "null output (no audio device)";
    }
    // AL calls act on the current context, so this comes before the distance model is set and the
    // effect functions are loaded.
    alcMakeContextCurrent(context);
    // Current for this thread as well: OpenAL Soft then finds the context without taking its
    // global lock in every call.
    if (alcIsExtensionPresent(device, "ALC_EXT_thread_local_context"))
    {
        setThreadContext =
            reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(device, "alcSetThreadContext"));
        getThreadContext =
            reinterpret_cast<PFNALCGETTHREADCONTEXTPROC>(alcGetProcAddress(device, "alcGetThreadContext"));
        // The pair is used together or not at all: Close tests only setThreadContext before it
        // calls getThreadContext, so clearing the first is enough to disable both.
        if (setThreadContext && getThreadContext)
            setThreadContext(context);
        else
            setThreadContext = nullptr;
    }
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    efx.Load();
    return true;
}

// Leaves the context created but not current, and the mode unset; Open does both. Failures after
// the device is open go through Close, so nothing stays half open.
bool AudioOutput::OpenLoopback(int rate, std::string& error)
{
    // These functions are looked up with a null device because they are needed before any device
    // exists.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !formatSupported || !render)
    {
        error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return false;
    }
    device = openLoopback(nullptr);
    if (!device)
    {
        error = "alcLoopbackOpenDeviceSOFT failed";
        return false;
    }
    // The range is tested before the driver is asked, so an absurd rate never reaches it.
    if (rate < 8000 || rate > 192000 || !formatSupported(device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
    {
        error = "the loopback device cannot mix stereo floats at " + std::to_string(rate) + " Hz";
        Close();
        return false;
    }
    // Plain stereo panning, so that a level per channel means left and right.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 rate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_MAX_AUXILIARY_SENDS,
                                 AuxiliarySends,
                                 0};
    context = alcCreateContext(device, attributes);
    if (!context)
    {
        error = "alcCreateContext failed on the loopback device";
        Close();
        return false;
    }
    sampleRate = rate;
    return true;
}

// The order matters: a context is released from the thread and the process before it is destroyed,
// and a device can be closed only once its contexts are gone. Both pointers are nulled, so a
// repeated call, or one after a partial Open, skips what is not there.
void AudioOutput::Close()
{
    if (context)
    {
        if (setThreadContext && getThreadContext() == context)
            setThreadContext(nullptr);
        if (alcGetCurrentContext() == context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device)
    {
        alcCloseDevice(device);
        device = nullptr;
    }
    // The loaded functions came from the device just closed and must not outlive it.
    efx = Efx();
    render = nullptr;
    setThreadContext = nullptr;
    getThreadContext = nullptr;
}

// With 24000 frames rendered at 48 kHz, Loopback and Stepped give 0.5 s however much real time has
// passed. The other modes measure the steady clock from the moment Open began.
double AudioOutput::Now() const
{
    if (mode == Mode::Loopback || mode == Mode::Stepped)
        return sampleRate > 0 ? static_cast<double>(renderedFrames) / sampleRate : 0.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
}

void AudioOutput::Step(double seconds)
{
    // Zero and negative steps are ignored, so the stepped time never runs backwards.
    if (mode == Mode::Stepped && seconds > 0.0)
        steppedTime += seconds;
}

void AudioOutput::Advance()
{
    if ((mode != Mode::Null && mode != Mode::Stepped) || !device)
        return;
    // Whole samples up to the output's time: 1/60 s at 48 kHz is 800.
    const double time = mode == Mode::Stepped ? steppedTime : Now();
    // The small addition keeps a sum of steps that lands just below a whole sample, such as
    // 799.9999999, from being truncated to 799.
    const uint64_t due = static_cast<uint64_t>(time * sampleRate + 1e-6);
    if (due <= renderedFrames)
        return;
    // At 48 kHz the cap is 12000 frames. After a stall of one second 48000 are due: 12000 are
    // mixed and the other 36000 are skipped.
    const uint64_t frames =
        std::min<uint64_t>(due - renderedFrames, static_cast<uint64_t>(NullOutputLongestStep * sampleRate));
    // Two floats per frame, left and right. The buffer is a member so that its memory is reused
    // from call to call.
    scratch.resize(frames * 2);
    render(device, scratch.data(), static_cast<ALCsizei>(frames));
    // Time that could not be mixed is let go, so a long stall does not pile up work.
    renderedFrames = due;
}

// `stereo` must hold twice `frames` floats. The frames rendered here are what moves Now on in
// Loopback mode, so time stands still between calls.
unsigned AudioOutput::RenderSamples(float* stereo, unsigned frames)
{
    if (mode != Mode::Loopback || !device)
        return 0;
    render(device, stereo, static_cast<ALCsizei>(frames));
    renderedFrames += frames;
    return frames;
}

} // namespace Snd
