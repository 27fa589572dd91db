#pragma once
#include "audio/IGhostSubsystem.h"
#include "hexmoor/core/IAudioBeat.h"

#include <atomic>

namespace Vo
{

// The game's audio front end, the sound system's second subsystem. So far it keeps the
// music beat; its music and announcer behaviour comes later.
class AudioLogic : public Hx::IGhostSubsystem, public Hx::IAudioBeat
{
public:
    // The music callback: it only raises the flag, which the main thread takes in its next
    // update, so it is safe from any thread.
    void OnMusicBeat() { beatFlag.store(true, std::memory_order_release); }

    const char* VName() override { return "AudioLogic"; }
    void VInitialize() override {}
    void VShutdown() override {}
    void VUpdate(float dt) override { Update(dt); }

    // The beat clock's step, once per frame on the main thread.
    void Update(float dt);

    float VGetTimeSinceBeat() const override { return timeSinceBeat; }

private:
    std::atomic<bool> beatFlag{false};
    float timeSinceBeat = 0.0f;
};

} // namespace Vo
