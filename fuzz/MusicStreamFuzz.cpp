// Bytes as a music stem streamed on a loopback device: opened looping (or not, for odd sizes),
// played and topped up after a buffer's worth is rendered. A file that gives nothing must stop the stream
// rather than spin.
#include "LoopbackOutput.h"
#include "MemoryFile.h"
#include "SoundLibraryLeaks.h"
#include "platform/sound/StemStream.h"

#include <AL/al.h>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr unsigned RenderFrames = 8192;
constexpr int Renders = 1;

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Snd::AudioOutput& output = LoopbackOutput();
    static std::vector<float> mixed(RenderFrames * 2);
    static const MemoryFile input;
    input.Write(data, size);

    Snd::StemStream stream;
    std::string error;
    if (!stream.Open(input.Path(), size % 2 == 0, error))
    {
        Require(!error.empty());
        return 0;
    }
    alSourcePlay(stream.GetSource());
    for (int i = 0; i < Renders; ++i)
    {
        output.RenderSamples(mixed.data(), RenderFrames);
        stream.Refill();
    }
    Require(stream.GetPlayedFrames() >= 0);
    stream.TakeFault();
    return 0;
}
