#pragma once
#include "platform/sound/SoundFile.h"

#include <AL/al.h>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Snd
{

// One stem of a music track streamed from its file through a queue of OpenAL buffers that
// is topped up once per render; a looping stem runs on from its start without a gap.
class StemStream
{
public:
    StemStream() = default;
    ~StemStream();
    StemStream(const StemStream&) = delete;
    StemStream& operator=(const StemStream&) = delete;

    // Opens the file and queues its first buffers; the source does not play yet. A file that
    // gives no samples is refused.
    bool Open(const std::string& path, bool loop, std::string& error);
    // Takes back the buffers played and queues the next samples.
    void Refill();

    ALuint GetSource() const { return source; }
    int GetSampleRate() const { return file.GetSampleRate(); }
    int64_t GetFileFrames() const { return file.GetFrames(); }
    // Frames played since the start, across loops.
    int64_t GetPlayedFrames() const;
    // A stem that does not loop has played its last sample, or one that loops stopped
    // because its file gave nothing after starting over.
    bool IsFinished() const;
    // Why the stream stopped early, once; empty otherwise.
    std::string TakeFault();

private:
    // Reads one buffer's worth, looping as needed; false at the end of a stem that does not loop.
    bool QueueNext(ALuint buffer);

    SoundFile file;
    std::string filePath;
    std::string fault;
    ALuint source = 0;
    std::vector<ALuint> buffers;
    std::deque<int64_t> queuedFrames;
    std::vector<float> chunk;
    std::vector<float> mixed;
    int64_t unqueuedFrames = 0;
    bool loop = false;
    bool endOfFile = false;
    bool started = false;
};

} // namespace Snd
