#pragma once
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

// The developers' fly camera: W and S move along the view, A and D sideways, C and E down and
// up; with the left mouse button held the mouse turns it. It runs on the engine's frame time,
// so it also flies while the game is paused.
class CameraControls : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CameraControls;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;

    float moveSpeed = 20.0f;
    float rotSpeed = 0.1f;
};
