#pragma once
#include "audio/AudioLogic.h"
#include "hexmoor/core/ISystem.h"

#include <memory>

namespace Hx
{

// The sound system's place in the start-up order until its subsystem is built: a
// process-wide instance that owns the game's audio front end and updates it every frame.
class GhostEngine_ : public ISystem
{
public:
    static GhostEngine_* GetInstance();

    const char* VName() override { return "GhostEngine"; }
    void VUpdate(float dt) override;

    // Takes ownership of the front end.
    void SetAudioSubsystem(Vo::AudioLogic* logic) { audioLogic.reset(logic); }
    Vo::AudioLogic* GetAudioSubsystem() const { return audioLogic.get(); }

private:
    std::unique_ptr<Vo::AudioLogic> audioLogic;
};

} // namespace Hx
