// Bytes as a sound file decoded whole into an OpenAL buffer by the sample cache, on a loopback
// device: whatever the header claims, the buffer holds what was decoded and never more than a
// sound may hold.
#include "LoopbackOutput.h"
#include "MemoryFile.h"
#include "SoundLibraryLeaks.h"
#include "platform/sound/SampleCache.h"

#include <AL/al.h>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The cache makes its buffers in the device's context.
    LoopbackOutput();
    static const MemoryFile input;
    input.Write(data, size);

    Snd::SampleCache cache;
    std::string error;
    // Odd sizes as a sound placed in 3D (mixed to mono), even ones as they are.
    const unsigned buffer = cache.Acquire(input.Path(), size % 2 == 1, error);
    if (!buffer)
    {
        Require(!error.empty());
        return 0;
    }
    ALint bytes = 0;
    alGetBufferi(buffer, AL_SIZE, &bytes);
    Require(bytes > 0 && bytes <= (64 << 20));
    cache.Clear();
    return 0;
}
