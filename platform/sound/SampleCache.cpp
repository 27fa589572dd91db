#include "platform/sound/SampleCache.h"

#include "platform/sound/SoundFile.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <algorithm>
#include <string>
#include <vector>

namespace Snd
{

namespace
{

// Longer sounds belong in music tracks, which stream.
constexpr int64_t LongestSoundSeconds = 300;
// A header may claim any length and any channel count: the buffer grows with the samples
// actually decoded, up to this much per sound.
constexpr size_t MostSampleBytes = size_t{64} << 20;
// Small enough that one block of eight channels is reused from sound to sound rather than
// mapped afresh for each.
constexpr int64_t FramesPerRead = 2048;

// Every frame the file gives, up to `limit` frames, whatever its header says, mixed down to
// `outputChannels` block by block (so a many-channel file never sits whole in memory); true
// when the file holds more than that.
bool Decode(SoundFile& file, int64_t limit, int outputChannels, std::vector<float>& samples)
{
    const int channels = file.GetChannels();
    const size_t most = static_cast<size_t>(limit) * static_cast<size_t>(outputChannels);
    std::vector<float> block(static_cast<size_t>(FramesPerRead * channels));
    int64_t frames = 0;
    while (frames < limit)
    {
        const int64_t read = file.Read(block.data(), std::min(FramesPerRead, limit - frames));
        if (read <= 0)
            break;
        const size_t needed = static_cast<size_t>(frames + read) * static_cast<size_t>(outputChannels);
        if (needed > samples.capacity())
            samples.reserve(std::min(std::max(needed, samples.capacity() * 2), most));
        if (outputChannels == channels)
            samples.insert(samples.end(), block.begin(),
                           block.begin() + static_cast<std::ptrdiff_t>(read * channels));
        else
            // Averaging keeps every channel heard.
            for (int64_t frame = 0; frame < read; ++frame)
            {
                float sum = 0.0f;
                for (int channel = 0; channel < channels; ++channel)
                    sum += block[static_cast<size_t>(frame * channels + channel)];
                samples.push_back(sum / static_cast<float>(channels));
            }
        frames += read;
    }
    if (frames < limit)
        return false;
    return file.Read(block.data(), 1) > 0;
}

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
    const int64_t limit = std::min(LongestSoundSeconds * file.GetSampleRate(),
                                   static_cast<int64_t>(MostSampleBytes / sizeof(float)) / channels);
    // Mono for 3D and for anything but plain stereo.
    const int outputChannels = (mono || channels != 2) ? 1 : 2;
    std::vector<float> samples;
    if (Decode(file, limit, outputChannels, samples))
        error = path + ": cut after " + std::to_string(limit / file.GetSampleRate()) +
                " s; a sound holds at most " + std::to_string(LongestSoundSeconds) + " s and " +
                std::to_string(MostSampleBytes >> 20) + " MB of samples";
    if (samples.empty())
    {
        error = path + ": no samples could be read";
        return 0;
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
