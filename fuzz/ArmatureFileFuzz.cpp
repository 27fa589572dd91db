// Bytes as an armature file (a mod's or a damaged one): the reader must refuse anything
// inconsistent with a reason, and what it accepts must hold keys for every bone at every frame
// of every action, within what the file's size allows.
#include "MemoryFile.h"
#include "graphics/animation/ArmatureDataHandle.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The chunk reader tells of every bad chunk on standard output; the fuzzer only needs its
    // own lines.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const MemoryFile input;
    input.Write(data, size);

    ArmatureDataHandle handle;
    if (!LoadArmatureFile(input.Path().c_str(), handle))
    {
        Require(handle.GetError() != nullptr);
        Require(handle.GetBoneCount() == 0 && handle.GetActionCount() == 0);
        return 0;
    }
    const int bones = handle.GetBoneCount();
    // The same allowance as the reader's: keys cost 32 bytes each, so this bounds the memory.
    uint64_t keys = 0;
    for (int action = 0; action < handle.GetActionCount(); ++action)
    {
        const int frames = handle.GetFrameCount(action);
        if (frames <= 0)
            continue;
        keys += static_cast<uint64_t>(frames) * static_cast<uint64_t>(bones);
        for (int bone = 0; bone < bones; ++bone)
        {
            // The last key of every track is there to read.
            volatile float last = handle.GetScaleKeys(action, bone)[frames - 1];
            last = handle.GetRotationKeys(action, bone)[frames - 1].w +
                   handle.GetPositionKeys(action, bone)[frames - 1].x;
            (void)last;
        }
    }
    Require(keys <= (uint64_t{1} << 16) + 8 * uint64_t{size});
    for (int bone = 0; bone < bones; ++bone)
    {
        const int parent = handle.GetBoneParent(bone);
        Require(parent >= -1 && parent < bones);
    }
    return 0;
}
