#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"
#include "levels/ReplayObjectState.h"

#include <cstdint>

namespace Vo
{

class ReplayLoadedFile;

// On every object a replay creates: holds the object's last two recorded states and moves the
// object between them every frame.
class ReplayPlayer : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_ReplayPlayer;

    ~ReplayPlayer() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    // Both states from the owner's world pose.
    void VInitialize(int arg) override;
    void VActivate() override;
    void VDeactivate() override;

    // The next recorded state: the current one becomes the previous one, except for the
    // first, which becomes both.
    void TakeState(const ReplayObjectState& state);
    // The owner's position and orientation at t between the previous (0) and the current (1)
    // state; the orientation is a normalised linear blend.
    void Interpolate(float t);

    ReplayLoadedFile* GetLinkedReplay() const { return linkedReplay; }
    void SetLinkedReplay(ReplayLoadedFile* replay) { linkedReplay = replay; }

    uint16_t replayIndex = 0;
    // 1 when its replay is a failed run.
    uint8_t kind = 0;
    bool firstState = true;
    ReplayObjectState previousState;
    ReplayObjectState currentState;

private:
    // The replay whose player list holds this one, so it leaves the right list.
    ReplayLoadedFile* linkedReplay = nullptr;
};

} // namespace Vo
