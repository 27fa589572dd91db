/*
 * Connects an object to the replay manager's recording: activation registers the recorder,
 * deactivation or destruction takes it out, and the animation calls append actions tagged with its
 * slot. The slot is given at registration, so an action appended earlier would carry the default
 * 0.
 */
#include "levels/ReplayRecorder.h"

#include "hexmoor/data/IStream.h"
#include "levels/ReplayManager_.h"

#include <cstdio>

namespace Vo
{

namespace
{

void AppendAction(uint16_t type, uint16_t slot)
{
    if (ReplayManager_* replays = ReplayManager_::GetInstance())
        replays->AppendAction({type, slot});
}

} // namespace

// An object destroyed while its recorder is registered leaves the recording as well.
ReplayRecorder::~ReplayRecorder()
{
    if (systemLink.IsLinked())
        if (ReplayManager_* replays = ReplayManager_::GetInstance())
            replays->UnregisterRecorder(this);
}

void ReplayRecorder::VSerialize(Hx::IStream* stream, unsigned version)
{
    // Only layout 0 is known; for another version nothing is read from the stream and
    // replayObjectName stays as it was.
    if (version != 0)
    {
        std::printf("unrecognized version on ReplayRecorder Serializing <%u>\n", version);
        return;
    }
    stream->Serialize(replayObjectName, "Replay Object Name", "String");
}

void ReplayRecorder::VActivate()
{
    if (ReplayManager_* replays = ReplayManager_::GetInstance())
        replays->RegisterRecorder(this);
}

void ReplayRecorder::VDeactivate()
{
    if (ReplayManager_* replays = ReplayManager_::GetInstance())
        replays->UnregisterRecorder(this);
}

void ReplayRecorder::RecordAnimationForward()
{
    AppendAction(ReplayAction::AnimationForward, slot);
}

void ReplayRecorder::RecordAnimationReverse()
{
    AppendAction(ReplayAction::AnimationBackward, slot);
}

} // namespace Vo
