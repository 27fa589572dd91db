/*
 * Flies its owner by named input actions: VInitialize binds them to keys and a mouse button, and
 * VUpdate reads them back under the same names, so the two must agree. Each update moves the owner
 * along its own axes first, then turns it if the button is held.
 */
#include "gameplay/cameras/CameraControls.h"

#include "hexmoor/core/Core.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

void CameraControls::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&moveSpeed, "move_speed_", " step = 0.05");
    visitor->VVisitFloat(&rotSpeed, "rot_speed_", " step = 0.05");
}

void CameraControls::VInitialize(int)
{
    moveSpeed = 20.0f;
    rotSpeed = 0.1f;
    Hx::Input_::BindAnalog("CamZ", Hx::key_W, Hx::key_S, 1.0f);
    Hx::Input_::BindAnalog("CamX", Hx::key_A, Hx::key_D, 1.0f);
    Hx::Input_::BindAnalog("CamY", Hx::key_C, Hx::key_E, 1.0f);
    Hx::Input_::BindDigital("UseMouseRot", Hx::mouse_BUTTON1);
    if (Hx::Window_* window = Hx::Window_::GetInstance())
        window->ShowCursor(true);
}

void CameraControls::VUpdate(float)
{
    const Hx::Core* core = Hx::Core::GetInstance();
    if (!owner || !core)
        return;
    const float t = static_cast<float>(core->GetSmoothedFrameTime());
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Mtx33 axes = transform.GetOrient();
    const Hx::Vec3 move = axes.GetColumn(0) * Hx::Input_::GetAnalog("CamX") +
                          axes.GetColumn(1) * Hx::Input_::GetAnalog("CamY") +
                          axes.GetColumn(2) * Hx::Input_::GetAnalog("CamZ");
    // With moveSpeed 20 and a frame of 0.05 seconds, a CamZ of 1 moves the owner one unit along
    // its third axis.
    transform.SetPos(transform.GetLocalPos() + move * (moveSpeed * t));
    if (!Hx::Input_::GetDigital("UseMouseRot"))
        return;
    // Both rotations go into a copy of the orientation read before the move, so the transform's
    // orientation is written once.
    Hx::Mtx33 turned = axes;
    turned.RotateLXThis(-static_cast<float>(Hx::Input_::GetMouseDeltaY()) * rotSpeed * t);
    turned.RotateGZThis(-static_cast<float>(Hx::Input_::GetMouseDeltaX()) * rotSpeed * t);
    transform.RotateToOrient(turned);
}
