/*
 * Keeps a camera in orbit around the object named "Car": 3D mouse input changes its orientation
 * and distance, and the position is then derived from both.
 */
#include "gameplay/cameras/CarSpecialCam.h"

#include "gameplay/cameras/FreeCameraLogic.h"
#include "graphics/components/Camera.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

void CarSpecialCam::VInitialize(int)
{
    distance = 20.0f;
}

void CarSpecialCam::VUpdate(float dt)
{
    Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
    if (!owner || !car)
        return;
    if (Hx::Input_::GetKeyStateTriggered(Hx::mouse3d_F1))
        if (auto* camera = static_cast<Camera*>(owner->GetComponent(Camera::ComponentId)))
            camera->Activate();
    Hx::Transform& transform = owner->GetTransform();
    FreeCameraLogic::TurnBy3DMouse(transform, dt);
    distance += Hx::Input_::Get3DMouseTrans().y * dt * 36.0f;
    // Read after the turn, so view and position agree within the frame; a positive distance puts
    // the camera out along column 2.
    transform.SetPos(car->GetTransform().GetPos() + transform.GetOrient().GetColumn(2) * distance);
}
