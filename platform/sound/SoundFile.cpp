/*
 * Wraps a libsndfile handle: a successful open records the file's shape, reads hand out float
 * frames, and closing zeroes the shape but keeps the path, from which a rewind opens the file
 * again.
 */
#include "platform/sound/SoundFile.h"

#include "platform/PathResolver.h"

#include <sndfile.h>

namespace Snd
{

bool SoundFile::Open(const std::string& path, std::string& error)
{
    Close();
    SF_INFO info{};
    file = sf_open(Platform::ResolvePath(path).c_str(), SFM_READ, &info);
    if (!file)
    {
        // With no handle to ask, libsndfile gives the reason of the last failed open for a null
        // one.
        error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.frames <= 0 || info.channels < 1 || info.channels > 8 || info.samplerate < 1000 ||
        info.samplerate > 384000)
    {
        error = path + ": no sound in it that can be played";
        Close();
        return false;
    }
    channels = info.channels;
    sampleRate = info.samplerate;
    frames = info.frames;
    openedPath = path;
    return true;
}

void SoundFile::Close()
{
    if (file)
        sf_close(file);
    file = nullptr;
    channels = 0;
    sampleRate = 0;
    frames = 0;
}

int64_t SoundFile::Read(float* interleaved, int64_t count)
{
    return file ? sf_readf_float(file, interleaved, count) : 0;
}

bool SoundFile::Rewind()
{
    if (!file)
        return false;
    const std::string path = openedPath;
    // Saved first, because Open closes the file and so zeroes both members before it reads the new
    // ones.
    const int wasChannels = channels;
    const int wasRate = sampleRate;
    std::string error;
    // The file may have been replaced meanwhile: a stream set up for its old shape stops.
    if (Open(path, error) && channels == wasChannels && sampleRate == wasRate)
        return true;
    // Open may have succeeded with another shape; after this, Read gives 0 and Rewind fails until
    // a new Open.
    Close();
    return false;
}

} // namespace Snd
