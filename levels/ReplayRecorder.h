#pragma once
#include "gamecore/IAnimationRecorder.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

#include <cstdint>
#include <string>

namespace Vo
{

// Puts its object's rigid body into the replay system's recording while it is active. The
// recording names the blueprint ("Replay Object Name") from which playback makes the object
// that replays this one, so a car and its ghost are different blueprints.
class ReplayRecorder : public Hx::Component, public IAnimationRecorder
{
public:
    static constexpr int ComponentId = Hx::CID_ReplayRecorder;

    ~ReplayRecorder() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override;
    void VDeactivate() override;

    // The car calls these as its wing animation switches to forward and to backward.
    void RecordAnimationForward() override;
    void RecordAnimationReverse() override;

    std::string replayObjectName;
    // Given at registration.
    uint16_t slot = 0;
};

} // namespace Vo
