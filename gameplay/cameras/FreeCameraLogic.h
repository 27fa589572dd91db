#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

namespace Hx
{
class Transform;
}

// The level editor's viewer camera: it faces a pivot (or flies free with the "CamMove"
// actions and the 3D mouse), zooms toward the pivot with the wheel, and gives the editor's
// mouse modes their dolly, track and tumble. It runs on the engine's frame time, so it also
// moves while the game is paused.
class FreeCameraLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_FreeCameraLogic;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    void LookAtPivot();
    void DollyToPivot();
    void TrackWithMouse();
    void TumbleAroundPivot();
    // Turns about the local X, then Y, then Z axis by the 3D mouse's rotation, when it moves.
    static void TurnBy3DMouse(Hx::Transform& transform, float dt);

    Hx::Vec3 pivot;
    // Face the pivot every frame.
    bool pivotFlag = true;

private:
    // Green, with the pivot as a point: what the mouse modes work about.
    void DrawPivot() const;
};
