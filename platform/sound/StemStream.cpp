#include "platform/sound/StemStream.h"

#include <AL/alext.h>

namespace Snd
{

namespace
{

// Four buffers of 8,192 frames hold about three quarters of a second at 44.1 kHz: a slow
// frame or two does not starve the stream.
constexpr int BufferCount = 4;
constexpr int64_t BufferFrames = 8192;

} // namespace

StemStream::~StemStream()
{
    if (source)
    {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
    }
    if (!buffers.empty())
        alDeleteBuffers(static_cast<ALsizei>(buffers.size()), buffers.data());
}

bool StemStream::Open(const std::string& path, bool looping, std::string& error)
{
    if (!file.Open(path, error))
        return false;
    filePath = path;
    loop = looping;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
    {
        source = 0;
        error = path + ": no OpenAL source is left for it";
        return false;
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(source, AL_GAIN, 0.0f);
    buffers.resize(BufferCount);
    alGenBuffers(BufferCount, buffers.data());
    for (const ALuint buffer : buffers)
        if (!QueueNext(buffer))
            break;
    if (queuedFrames.empty())
    {
        error = fault.empty() ? path + ": no samples can be read from it" : fault;
        fault.clear();
        return false;
    }
    return true;
}

bool StemStream::QueueNext(ALuint buffer)
{
    if (endOfFile)
        return false;
    const int channels = file.GetChannels();
    chunk.resize(static_cast<size_t>(BufferFrames * channels));
    int64_t filled = 0;
    bool rewound = false;
    bool startedOver = false;
    while (filled < BufferFrames)
    {
        const int64_t read = file.Read(chunk.data() + filled * channels, BufferFrames - filled);
        if (read > 0)
        {
            filled += read;
            rewound = false;
            continue;
        }
        // A damaged file can give nothing from its start as well: rewinding again would
        // never end.
        if (rewound)
        {
            fault = filePath + ": no samples after starting over; the stem stops";
            endOfFile = true;
            break;
        }
        // One start-over a buffer: a file that gives a few frames a pass would otherwise start
        // over thousands of times to fill one buffer; the short buffer plays as it is.
        if (startedOver)
            break;
        if (!loop || !file.Rewind())
        {
            endOfFile = true;
            break;
        }
        rewound = startedOver = true;
    }
    if (filled == 0)
        return false;
    const float* samples = chunk.data();
    ALenum format = channels == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32;
    if (channels > 2)
    {
        mixed.resize(static_cast<size_t>(filled));
        for (int64_t frame = 0; frame < filled; ++frame)
        {
            float sum = 0.0f;
            for (int channel = 0; channel < channels; ++channel)
                sum += chunk[static_cast<size_t>(frame * channels + channel)];
            mixed[static_cast<size_t>(frame)] = sum / static_cast<float>(channels);
        }
        samples = mixed.data();
        format = AL_FORMAT_MONO_FLOAT32;
    }
    const int outputChannels = format == AL_FORMAT_STEREO_FLOAT32 ? 2 : 1;
    alBufferData(buffer, format, samples, static_cast<ALsizei>(filled * outputChannels * sizeof(float)),
                 file.GetSampleRate());
    alSourceQueueBuffers(source, 1, &buffer);
    queuedFrames.push_back(filled);
    return true;
}

void StemStream::Refill()
{
    if (!source)
        return;
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    started = started || state != AL_INITIAL;
    for (ALint i = 0; i < processed; ++i)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (!queuedFrames.empty())
        {
            unqueuedFrames += queuedFrames.front();
            queuedFrames.pop_front();
        }
        QueueNext(buffer);
    }
    // A stream that ran dry between two renders picks up again where its samples are.
    if (started && state == AL_STOPPED && !queuedFrames.empty())
        alSourcePlay(source);
}

int64_t StemStream::GetPlayedFrames() const
{
    ALint offset = 0;
    if (source)
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    return unqueuedFrames + offset;
}

std::string StemStream::TakeFault()
{
    std::string taken;
    taken.swap(fault);
    return taken;
}

bool StemStream::IsFinished() const
{
    return endOfFile && queuedFrames.empty();
}

} // namespace Snd
