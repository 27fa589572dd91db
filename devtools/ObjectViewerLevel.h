#pragma once
#include "hexmoor/levels/Level.h"
#include "hexmoor/objects/GameObjectHandle.h"

#include <vector>

namespace Hx
{
class IMessage;
}

namespace Vo
{

// A developer level for looking at single objects: blueprint files dropped on the window are
// created in front of the viewer camera, Up and Down pick one, which is outlined, turned with
// the right mouse button held and removed with Backspace; Space puts the light at the camera.
// Dropped Lua files run and dropped meshes are converted with an object description of their own.
class ObjectViewerLevel : public Hx::Level
{
public:
    void VLoad() override;
    void VUnload() override;
    int VTransitionIn(float dt) override;
    void VOnUpdate(float dt) override;
    void VRunningUpdate(float) override {}
    void VPausedUpdate(float) override {}

    void OnFileDrop(Hx::IMessage* message);

    const std::vector<Hx::GameObjectHandle>& GetViewedObjects() const { return viewedObjects; }
    int GetSelected() const { return selected; }

private:
    // Creates and initialises an object of the blueprint, adding the blueprint file
    // Objects/NAME.xml first when no loaded file defines it.
    static Hx::GameObject* CreateFromOwnFile(const char* name);
    void DrawOutline();
    void TurnSelected();

    std::vector<Hx::GameObjectHandle> viewedObjects;
    Hx::GameObjectHandle viewerCamera;
    Hx::GameObjectHandle viewerLight;
    int selected = -1;
};

} // namespace Vo
