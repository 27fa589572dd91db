#include "platform/sound/SampleCache.h"

#include "platform/sound/SoundFile.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <algorithm>
#include <vector>

namespace Snd
{

namespace
{

// Longer sounds belong in music tracks, which stream.
constexpr int64_t LongestSoundSeconds = 300;

} // namespace

unsigned SampleCache::Acquire(const std::string& path, bool mono, std::string& error)
{
    const auto key = std::make_pair(path, mono);
    if (auto found = entries.find(key); found != entries.end())
    {
        ++found->second.users;
        return found->second.buffer;
    }

    SoundFile file;
    if (!file.Open(path, error))
        return 0;
    const int channels = file.GetChannels();
    const int64_t frames = std::min(file.GetFrames(), LongestSoundSeconds * file.GetSampleRate());
    std::vector<float> samples(static_cast<size_t>(frames * channels));
    const int64_t read = file.Read(samples.data(), frames);
    if (read <= 0)
    {
        error = path + ": no samples could be read";
        return 0;
    }
    samples.resize(static_cast<size_t>(read * channels));

    // Mono for 3D and for anything but plain stereo; averaging keeps every channel heard.
    const int outputChannels = (mono || channels != 2) ? 1 : 2;
    if (outputChannels != channels)
    {
        std::vector<float> mixed(static_cast<size_t>(read));
        for (int64_t frame = 0; frame < read; ++frame)
        {
            float sum = 0.0f;
            for (int channel = 0; channel < channels; ++channel)
                sum += samples[static_cast<size_t>(frame * channels + channel)];
            mixed[static_cast<size_t>(frame)] = sum / static_cast<float>(channels);
        }
        samples.swap(mixed);
    }

    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, outputChannels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32,
                 samples.data(), static_cast<ALsizei>(samples.size() * sizeof(float)), file.GetSampleRate());
    if (alGetError() != AL_NO_ERROR)
    {
        if (alIsBuffer(buffer))
            alDeleteBuffers(1, &buffer);
        error = path + ": OpenAL refused its samples";
        return 0;
    }
    entries[key] = Entry{buffer, 1};
    return buffer;
}

void SampleCache::Release(unsigned buffer)
{
    for (auto entry = entries.begin(); entry != entries.end(); ++entry)
        if (entry->second.buffer == buffer)
        {
            if (--entry->second.users <= 0)
            {
                const ALuint name = buffer;
                alDeleteBuffers(1, &name);
                entries.erase(entry);
            }
            return;
        }
}

void SampleCache::Clear()
{
    for (auto& [key, entry] : entries)
    {
        const ALuint name = entry.buffer;
        alDeleteBuffers(1, &name);
    }
    entries.clear();
}

} // namespace Snd
