#include "PeerRatioReporter.h"
#include "platform/sound/NameHash.h"
#include "platform/sound/SoundEngine.h"
#include "tests/hexmoor/MadeTemporaryFolder.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sndfile.h>
#include <string>
#include <unistd.h>
#include <vector>

// The sound layer's per-frame work next to the same sources driven by bare OpenAL calls, both
// on OpenAL Soft's loopback device at 48 kHz: 64 looping mono voices placed in 3D, every one
// moved each frame, then a frame's render. "Frame" mixes the frame's 800 samples after the
// update, "Update" leaves the mixing out (the part the layer adds). The ratio is the layer's
// cost over OpenAL's own. Posting times 1,000 events by id, each an action scanning the
// 64 voices of the posting object. Before timing, a second of frames on each side is mixed and
// the layer's samples set beside bare OpenAL's; the program fails, timing nothing, when they
// differ.
namespace
{

constexpr int Voices = 64;
constexpr int SampleRate = 48000;
constexpr unsigned FrameSamples = SampleRate / 60;
// Samples of the two mixes may differ by this much: some float roundings of a sum near 8, far
// below anything heard; a voice left where it was, or a gain off by a thousandth, is far above it.
constexpr float MixTolerance = 1e-5f;

const char* const Bank = R"(<SoundBank>
  <Bus name="sfx"/>
  <Sound name="hum" file="hum.wav" bus="sfx" loop="true" positioning="3d" minDistance="1" maxDistance="200"/>
  <Event name="Play_Hum"><Play sound="hum"/></Event>
  <Event name="Stop_Nothing"><Stop sound="absent"/></Event>
</SoundBank>)";

// A second of 220 Hz and its bank in a folder of their own.
class Files
{
public:
    Files()
    {
        folder = MadeTemporaryFolder();
        SF_INFO info{};
        info.samplerate = SampleRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open((folder + "/hum.wav").c_str(), SFM_WRITE, &info);
        samples.resize(SampleRate);
        for (int i = 0; i < SampleRate; ++i)
            samples[static_cast<size_t>(i)] =
                0.25f * std::sin(2.0f * 3.14159265f * 220.0f * static_cast<float>(i) / SampleRate);
        sf_writef_float(file, samples.data(), SampleRate);
        sf_close(file);
        std::ofstream(folder + "/bench.bnk") << Bank;
    }
    ~Files() { std::filesystem::remove_all(folder); }

    std::string folder;
    std::vector<float> samples;
};

// Where voice i stands in frame f: on a circle round the listener, turning.
void Place(int voice, int frame, float& x, float& y, float& z)
{
    const float angle = 0.1f * static_cast<float>(voice) + 0.01f * static_cast<float>(frame);
    const float radius = 5.0f + static_cast<float>(voice % 8);
    x = radius * std::cos(angle);
    y = radius * std::sin(angle);
    z = 0.5f * static_cast<float>(voice % 3);
}

// The layer on the loopback device with the bench's bank loaded; false, with the error, when
// the device does not open.
bool Start(Snd::SoundEngine& engine, const Files& files, std::string& error)
{
    Snd::InitSettings settings;
    settings.output = Snd::Output::Loopback;
    settings.sampleRate = SampleRate;
    if (engine.Init(settings, error) != Snd::Result::Success)
        return false;
    engine.SetBasePath(files.folder);
    Snd::BankId bank = 0;
    engine.LoadBank("bench.bnk", bank);
    return true;
}

// The layer's side: one object a voice, each playing the hum. A frame moves every voice, renders,
// and mixes the frame's samples into output when asked; it is out of line on both sides, so that
// callgrind can count one (--toggle-collect).
class Layer
{
public:
    Layer()
    {
        if (!Start(engine, files, error))
            return;
        const Snd::EventId hum = Snd::HashName("Play_Hum");
        for (Snd::GameObjectId object = 1; object <= Voices; ++object)
        {
            engine.RegisterGameObj(object, "voice");
            engine.PostEvent(hum, object);
        }
        ready = true;
    }

    [[gnu::noinline]] void Frame(int frame, float* output)
    {
        for (int voice = 0; voice < Voices; ++voice)
        {
            Snd::Vector at;
            Place(voice, frame, at.x, at.y, at.z);
            engine.SetPosition(static_cast<Snd::GameObjectId>(voice + 1), at, Snd::Vector{0.0f, 0.0f, 1.0f});
        }
        engine.RenderAudio();
        if (output)
            engine.RenderSamples(output, FrameSamples);
    }

    bool ready = false;
    std::string error;
    Files files;
    Snd::SoundEngine engine;
};

// The same sources driven by bare OpenAL calls. `batch` holds each frame's changes back and
// hands them to the mixer together (AL_SOFT_deferred_updates), the way the layer once did.
class BareOpenAL
{
public:
    explicit BareOpenAL(bool batch) : batch(batch)
    {
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        device = openLoopback ? openLoopback(nullptr) : nullptr;
        if (!device || !render)
        {
            error = "no loopback device";
            return;
        }
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY,
                                     SampleRate,
                                     ALC_HRTF_SOFT,
                                     ALC_FALSE,
                                     ALC_MAX_AUXILIARY_SENDS,
                                     2,
                                     0};
        context = alcCreateContext(device, attributes);
        alcMakeContextCurrent(context);
        // Current for this thread as well, as the layer makes it, so that neither side takes the
        // process-wide context's lock in every call.
        setThreadContext =
            reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(device, "alcSetThreadContext"));
        if (!alcIsExtensionPresent(device, "ALC_EXT_thread_local_context") || !setThreadContext)
        {
            error = "no thread-local context";
            return;
        }
        setThreadContext(context);
        alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, files.samples.data(),
                     static_cast<ALsizei>(files.samples.size() * sizeof(float)), SampleRate);
        alGenSources(Voices, sources);
        for (const ALuint source : sources)
        {
            alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
            alSourcei(source, AL_LOOPING, AL_TRUE);
            alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
            alSourcef(source, AL_MAX_DISTANCE, 200.0f);
            alSourcePlay(source);
        }
        deferUpdates = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
        processUpdates = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
        if (batch && (!deferUpdates || !processUpdates))
        {
            error = "no deferred updates";
            return;
        }
        ready = true;
    }

    ~BareOpenAL()
    {
        if (sources[0] != 0)
            alDeleteSources(Voices, sources);
        if (buffer != 0)
            alDeleteBuffers(1, &buffer);
        if (setThreadContext)
            setThreadContext(nullptr);
        alcMakeContextCurrent(nullptr);
        if (context)
            alcDestroyContext(context);
        if (device)
            alcCloseDevice(device);
    }

    [[gnu::noinline]] void Frame(int frame, float* output)
    {
        if (batch)
            deferUpdates();
        for (int voice = 0; voice < Voices; ++voice)
        {
            float x = 0.0f;
            float y = 0.0f;
            float z = 0.0f;
            Place(voice, frame, x, y, z);
            alSource3f(sources[voice], AL_POSITION, x, y, z);
        }
        if (batch)
            processUpdates();
        if (output)
            render(device, output, FrameSamples);
    }

    bool ready = false;
    std::string error;

private:
    bool batch;
    Files files;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    PFNALCSETTHREADCONTEXTPROC setThreadContext = nullptr;
    ALuint buffer = 0;
    ALuint sources[Voices] = {};
    LPALDEFERUPDATESSOFT deferUpdates = nullptr;
    LPALPROCESSUPDATESSOFT processUpdates = nullptr;
};

void Hexmoor_Run(benchmark::State& state, bool mix)
{
    Layer layer;
    if (!layer.ready)
    {
        state.SkipWithError(layer.error.c_str());
        return;
    }
    std::vector<float> output(FrameSamples * 2);
    float* const mixed = mix ? output.data() : nullptr;
    int frame = 0;
    for (auto _ : state)
        layer.Frame(++frame, mixed);
    if (layer.engine.GetVoiceCount() != Voices)
        state.SkipWithError("not every voice played");
}

void OpenAL_Run(benchmark::State& state, bool mix, bool batch = false)
{
    BareOpenAL bare(batch);
    if (!bare.ready)
    {
        state.SkipWithError(bare.error.c_str());
        return;
    }
    std::vector<float> output(FrameSamples * 2);
    float* const mixed = mix ? output.data() : nullptr;
    int frame = 0;
    for (auto _ : state)
        bare.Frame(++frame, mixed);
}

void Hexmoor_Frame(benchmark::State& state)
{
    Hexmoor_Run(state, true);
}

void OpenAL_Frame(benchmark::State& state)
{
    OpenAL_Run(state, true);
}

void Hexmoor_Update(benchmark::State& state)
{
    Hexmoor_Run(state, false);
}

void OpenAL_Update(benchmark::State& state)
{
    OpenAL_Run(state, false);
}

void OpenAL_BatchedUpdate(benchmark::State& state)
{
    OpenAL_Run(state, false, true);
}

void PostEvents(benchmark::State& state)
{
    Files files;
    Snd::SoundEngine engine;
    std::string error;
    if (!Start(engine, files, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.RegisterGameObj(100, "Dummy");
    for (int voice = 0; voice < Voices; ++voice)
        engine.PostEvent(Snd::HashName("Play_Hum"), 100);
    const Snd::EventId stop = Snd::HashName("Stop_Nothing");
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(engine.PostEvent(stop, 100));
        state.PauseTiming();
        engine.RenderAudio();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

// A second of frames on one side, every sample it mixed; empty when it could not start.
template <typename Side> std::vector<float> Mixed(Side& side)
{
    std::vector<float> samples;
    if (!side.ready)
    {
        std::printf("  cannot start: %s\n", side.error.c_str());
        return samples;
    }
    samples.resize(FrameSamples * 2 * 60);
    for (int frame = 1; frame <= 60; ++frame)
        side.Frame(frame, samples.data() + (frame - 1) * FrameSamples * 2);
    return samples;
}

// Before timing: a second of frames on each side, the layer's mix beside bare OpenAL's sample by
// sample (the same sources at the same places must make the same sound), with and without the
// batched calls. True when they match.
bool CheckAnswers()
{
    std::vector<float> layerMix, bareMix, batchedMix;
    {
        Layer layer;
        layerMix = Mixed(layer);
    }
    {
        BareOpenAL bare(false);
        bareMix = Mixed(bare);
    }
    {
        BareOpenAL batched(true);
        batchedMix = Mixed(batched);
    }
    if (layerMix.empty() || bareMix.empty() || batchedMix.empty())
    {
        std::printf("CHECK FAILED: a side did not start.\n\n");
        return false;
    }
    auto largest = [](const std::vector<float>& a, const std::vector<float>& b)
    {
        float most = 0.0f;
        for (size_t i = 0; i < a.size(); ++i)
            most = std::max(most, std::abs(a[i] - b[i]));
        return most;
    };
    float peak = 0.0f;
    for (const float sample : bareMix)
        peak = std::max(peak, std::abs(sample));
    const float layerOff = largest(layerMix, bareMix), batchedOff = largest(batchedMix, bareMix);
    std::printf(
        "A second (60 frames, %zu stereo samples) mixed on each side, set beside bare OpenAL's sample\n"
        "by sample (its peak %.6f): the layer's largest difference %.9f, the batched calls' %.9f.\n",
        bareMix.size() / 2, peak, layerOff, batchedOff);
    const bool same = peak > 0.0f && layerOff <= MixTolerance && batchedOff <= MixTolerance;
    if (!same)
        std::printf("CHECK FAILED: the sides do not make the same sound.\n");
    std::printf("\n");
    std::fflush(stdout);
    return same;
}

} // namespace

BENCHMARK(Hexmoor_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenAL_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(Hexmoor_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenAL_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenAL_BatchedUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(PostEvents)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!CheckAnswers())
        return 1;
    return RunWithPeerRatios(argc, argv);
}
