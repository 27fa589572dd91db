#pragma once
#include <cstdint>
#include <string>

struct sf_private_tag;

namespace Snd
{

// A sound file open for reading as floats through libsndfile (WAV, Ogg Vorbis and the other
// formats it knows).
class SoundFile
{
public:
    SoundFile() = default;
    ~SoundFile() { Close(); }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // False with libsndfile's reason in `error`; a file without frames or with more than
    // eight channels is refused too.
    bool Open(const std::string& path, std::string& error);
    void Close();

    int GetChannels() const { return channels; }
    int GetSampleRate() const { return sampleRate; }
    int64_t GetFrames() const { return frames; }

    // Up to `count` interleaved frames; fewer at the end of the file.
    int64_t Read(float* interleaved, int64_t count);
    // Back to the first frame by opening the file afresh: a seek in a damaged FLAC stream can
    // search the whole file again for seconds, an open reads one header.
    bool Rewind();

private:
    sf_private_tag* file = nullptr;
    std::string openedPath;
    int channels = 0;
    int sampleRate = 0;
    int64_t frames = 0;
};

} // namespace Snd
