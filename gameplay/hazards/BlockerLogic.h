#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>

// A marker in the road that lights up as the watched car comes near and, closer still,
// raises a block out of the ground along its third axis, lowering and removing it once the
// car has gone. The block's blueprint is "blockerX" with the X replaced by the 13th character
// of the blocker's own blueprint name, so one blocker family picks one block.
class BlockerLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_BlockerLogic;
    static constexpr size_t BlockLetterIndex = 12;

    BlockerLogic() = default;
    ~BlockerLogic() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // Empty, said once, when the blocker's blueprint name is too short to pick a block.
    std::string BlockBlueprint();

    Hx::GameObjectHandle block;
    float lightUpDistance = 0.0f;
    float blockDistance = 0.0f;
    float blockSpeed = 0.0f;
    float blockHeight = 0.0f;
    float lightLevel = 0.0f;
    // 0 down, 1 fully up.
    float progress = 0.0f;
    float brightness = 0.0f;
    bool risingSoundPlayed = false;
    bool loweringSoundPlayed = false;

private:
    void SetGlow(float glow);
    void Raise(float dt);
    void Lower(float dt);

    bool nameReported = false;
    bool rangeReported = false;
};
