#pragma once
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

namespace Hx
{
class IMessage;
}

namespace Vo
{

// A gate on the track. When the object "Car" passes through it (its plane crossed within
// the 19 by 16.5 gate at scale 1), the checkpoint is used: the car's respawn point moves to
// the gate and its heat clears, the gate's light turns green and its mesh fades, five ghost
// gates fly off and the announcer calls "Checkpoint". A used checkpoint waits until the
// reset-checkpoints message arms it again, which a checkpoint flagged "Resets Other
// Checkpoints" sends when it is passed. Checkpoints are not triggers.
class CheckpointLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CheckpointLogic;
    // The bare message that arms every checkpoint again.
    static constexpr int ResetCheckpointsMessageId = 29;

    ~CheckpointLogic() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    // Writes only what differs from the blueprint.
    void VSaveToLevelLayer(Hx::HexialValue* objectComponent, Hx::HexialValue* blueprintComponent) override;
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    void OnResetCheckpoints(Hx::IMessage* message);
    // Arms the checkpoint and shows its initial colour on the mesh and the light.
    void ResetColor();
    void Activate();

    bool IsUsed() const { return used; }
    const Hx::Vec4& GetCurrentColor() const { return currentColor; }

    Hx::Vec4 initialColor;
    Hx::Vec4 activatedStartColor;
    Hx::Vec4 activatedEndColor;
    float fadePosition = 0.0f;
    float previousDistance = 10.0f;
    bool resetsOthers = false;
    Hx::Vec4 pulseColor;

private:
    // Whether the gate's own position, orientation and scale (from the level) make a gate:
    // finite, a rotation, and neither axis of the gate's rectangle scaled to 0. A gate that
    // does not is left out, reported once: an all-zero orientation would otherwise see the
    // car on its plane and inside it in the first frame.
    bool GateUsable();

    Hx::Vec4 currentColor;
    bool used = false;
    bool subscribed = false;
    bool unusableReported = false;
};

} // namespace Vo
