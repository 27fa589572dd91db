// Bytes through the ghost file's reader alone (ghost files come from disk and from other
// players), fast enough for many thousands of inputs a second: the whole-game target beside it
// (GhostFileFuzz.cpp) plays what is accepted. A recording the reader accepts must agree with
// itself: it makes at most the objects a replay may make, every slot it names was handed out,
// and it writes back byte for byte.
#include "levels/GhostFile.h"
#include "levels/ReplayRecording.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// The objects alive at once and made in all, as playback hands out slots: a freed slot again,
// last freed first, else a new one.
void CountObjects(const Vo::ReplayRecording& recording, size_t& atOnce, size_t& made)
{
    std::vector<uint16_t> freeSlots;
    atOnce = made = 0;
    for (const Vo::ReplayAction& action : recording.actions)
        if (action.type == Vo::ReplayAction::Create)
        {
            ++made;
            if (freeSlots.empty())
                ++atOnce;
            else
                freeSlots.pop_back();
        }
        else if (action.type == Vo::ReplayAction::Destroy)
            freeSlots.push_back(action.slot);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Vo::ReplayRecording recording;
    std::string reason;
    if (!Vo::GhostFile::Read(data, size, recording, reason))
    {
        if (reason.empty())
            std::abort();
        return 0;
    }
    size_t atOnce = 0, made = 0;
    CountObjects(recording, atOnce, made);
    if (atOnce > Vo::GhostFile::MaxLiveObjects || made > Vo::GhostFile::MaxCreates ||
        made != recording.creationNameIndices.size())
        std::abort();
    for (const Vo::ReplayAction& action : recording.actions)
        if (action.slot >= atOnce)
            std::abort();
    std::vector<uint8_t> written;
    Vo::GhostFile::Write(recording, written);
    if (written.size() != size || !std::equal(written.begin(), written.end(), data))
        std::abort();
    return 0;
}
