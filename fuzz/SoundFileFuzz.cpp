// Bytes as a sound file through the decoder, read as the sample cache and the music streams
// read it: in blocks to the end, then again from the start. The header may say anything; the
// reads must end and stay within the blocks asked for.
#include "MemoryFile.h"
#include "SoundLibraryLeaks.h"
#include "platform/sound/SoundFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// A few blocks are enough to reach every decoder's inner paths and keep each input quick.
constexpr int64_t BlockFrames = 1024;
constexpr int MostBlocks = 4;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

int64_t ReadBlocks(Snd::SoundFile& file, std::vector<float>& block)
{
    int64_t total = 0;
    for (int i = 0; i < MostBlocks; ++i)
    {
        const int64_t read = file.Read(block.data(), BlockFrames);
        Require(read <= BlockFrames);
        if (read <= 0)
            break;
        total += read;
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const MemoryFile input;
    input.Write(data, size);

    Snd::SoundFile file;
    std::string error;
    if (!file.Open(input.Path(), error))
    {
        Require(!error.empty());
        return 0;
    }
    Require(file.GetChannels() >= 1 && file.GetChannels() <= 8 && file.GetFrames() > 0);
    std::vector<float> block(static_cast<size_t>(BlockFrames * file.GetChannels()));
    ReadBlocks(file, block);
    if (file.Rewind())
        ReadBlocks(file, block);
    return 0;
}
