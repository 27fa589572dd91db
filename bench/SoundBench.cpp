#include "PeerRatioReporter.h"
#include "platform/sound/NameHash.h"
#include "platform/sound/SoundEngine.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <cmath>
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
// 64 voices of the posting object.
namespace
{

constexpr int Voices = 64;
constexpr int SampleRate = 48000;
constexpr unsigned FrameSamples = SampleRate / 60;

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
        char pattern[] = "/tmp/tarvic-sound-bench-XXXXXX";
        folder = mkdtemp(pattern);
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

// The layer on the loopback device with the bench's bank loaded; false, with the run marked
// skipped, when the device does not open.
bool Start(benchmark::State& state, Snd::SoundEngine& engine, const Files& files)
{
    Snd::InitSettings settings;
    settings.output = Snd::Output::Loopback;
    settings.sampleRate = SampleRate;
    std::string error;
    if (engine.Init(settings, error) != Snd::Result::Success)
    {
        state.SkipWithError(error.c_str());
        return false;
    }
    engine.SetBasePath(files.folder);
    Snd::BankId bank = 0;
    engine.LoadBank("bench.bnk", bank);
    return true;
}

void Hexmoor_Run(benchmark::State& state, bool mix)
{
    Files files;
    Snd::SoundEngine engine;
    if (!Start(state, engine, files))
        return;
    const Snd::EventId hum = Snd::HashName("Play_Hum");
    for (Snd::GameObjectId object = 1; object <= Voices; ++object)
    {
        engine.RegisterGameObj(object, "voice");
        engine.PostEvent(hum, object);
    }
    std::vector<float> output(FrameSamples * 2);
    int frame = 0;
    for (auto _ : state)
    {
        ++frame;
        for (int voice = 0; voice < Voices; ++voice)
        {
            Snd::Vector at;
            Place(voice, frame, at.x, at.y, at.z);
            engine.SetPosition(static_cast<Snd::GameObjectId>(voice + 1), at, Snd::Vector{0.0f, 0.0f, 1.0f});
        }
        engine.RenderAudio();
        if (mix)
            engine.RenderSamples(output.data(), FrameSamples);
    }
    if (engine.GetVoiceCount() != Voices)
        state.SkipWithError("not every voice played");
}

// `batch` holds each frame's changes back and hands them to the mixer together
// (AL_SOFT_deferred_updates), the way the layer once did.
void OpenAL_Run(benchmark::State& state, bool mix, bool batch = false)
{
    Files files;
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!device || !render)
    {
        state.SkipWithError("no loopback device");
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
    ALCcontext* context = alcCreateContext(device, attributes);
    alcMakeContextCurrent(context);
    // Current for this thread as well, as the layer makes it, so that neither side takes the
    // process-wide context's lock in every call.
    auto setThreadContext =
        reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(device, "alcSetThreadContext"));
    if (!alcIsExtensionPresent(device, "ALC_EXT_thread_local_context") || !setThreadContext)
    {
        state.SkipWithError("no thread-local context");
        return;
    }
    setThreadContext(context);
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, files.samples.data(),
                 static_cast<ALsizei>(files.samples.size() * sizeof(float)), SampleRate);
    ALuint sources[Voices];
    alGenSources(Voices, sources);
    for (const ALuint source : sources)
    {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
        alSourcef(source, AL_MAX_DISTANCE, 200.0f);
        alSourcePlay(source);
    }
    auto deferUpdates = reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
    auto processUpdates = reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
    if (batch && (!deferUpdates || !processUpdates))
    {
        state.SkipWithError("no deferred updates");
        return;
    }
    std::vector<float> output(FrameSamples * 2);
    int frame = 0;
    for (auto _ : state)
    {
        ++frame;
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
        if (mix)
            render(device, output.data(), FrameSamples);
    }
    alDeleteSources(Voices, sources);
    alDeleteBuffers(1, &buffer);
    setThreadContext(nullptr);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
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
    if (!Start(state, engine, files))
        return;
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

} // namespace

BENCHMARK(Hexmoor_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenAL_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(Hexmoor_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenAL_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenAL_BatchedUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(PostEvents)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunWithPeerRatios(argc, argv);
}
