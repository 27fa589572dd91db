#pragma once
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/GameObjectHandle.h"

namespace Vo
{

// The floating label with a player's initials over a ghost car or a network dummy. The label
// is an object of its own ("GhostPlayerName", a Text); the replay system places, fades and
// sizes it every frame from where the owner stands in front of the camera, and dims the
// owner's mesh when it is close or stacked on screen with other tagged cars.
class PlayerName : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_PlayerName;
    static constexpr const char* LabelBlueprint = "GhostPlayerName";

    ~PlayerName() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VActivate() override;
    void VDeactivate() override;

    // The live label, or null when it is gone.
    Hx::GameObject* GetLabelObject() const { return label.getNonConst(); }

    Hx::GameObjectHandle label;
    // Tuning, from the blueprint: opacity and size between the near and far distances, the
    // fade to nothing before the min and beyond the max distance, and the size's bounds.
    float nearOpacity = 0.0f;
    float farOpacity = 0.0f;
    float nearScale = 0.0f;
    float farScale = 0.0f;
    float minScale = 0.0f;
    float maxScale = 0.0f;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float maxDistance = 0.0f;
    float minDistance = 0.0f;
    // Screen distance it was pushed aside by overlapping labels (right positive), and how long
    // that is held before it eases back.
    float shift = 0.0f;
    float holdTimer = 0.0f;
    // The owner in clip space, as the last projection left it.
    float clipX = 0.0f;
    float clipY = 0.0f;
    float clipW = 1.0f;
    // 1 plus this frame's screen overlaps with other tagged cars.
    float overlapSum = 1.0f;
    // The owner's mesh colour when the tag was initialised (a ghost's replay colour).
    float baseColor[4] = {};
};

} // namespace Vo
