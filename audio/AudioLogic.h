#pragma once
#include "hexmoor/core/IAudioBeat.h"

#include <atomic>

namespace Vo
{

// The game's audio front end, handed to the sound system at start-up. So far it keeps the
// music beat; its music and announcer behaviour comes with the audio subsystem.
class AudioLogic : public Hx::IAudioBeat
{
public:
    // The sound engine's music callback, on the sound engine's own thread: it only raises the
    // flag, which the main thread takes in its next update.
    void OnMusicBeat() { beatFlag.store(true, std::memory_order_release); }

    // Once per frame on the main thread, from the sound system's update.
    void Update(float dt);

    float VGetTimeSinceBeat() const override { return timeSinceBeat; }

private:
    std::atomic<bool> beatFlag{false};
    float timeSinceBeat = 0.0f;
};

} // namespace Vo
