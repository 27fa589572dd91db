#include "gameplay/cameras/FreeCameraLogic.h"

#include "gameplay/cameras/CameraVectors.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/objects/GameObject.h"

#include <cstdio>

namespace
{

float EngineFrameTime(float fallback)
{
    const Hx::Core* core = Hx::Core::GetInstance();
    return core ? static_cast<float>(core->GetSmoothedFrameTime()) : fallback;
}

} // namespace

void FreeCameraLogic::TurnBy3DMouse(Hx::Transform& transform, float dt)
{
    const Hx::Vec3& r = Hx::Input_::Get3DMouseRot();
    if (r.Length() <= 0.001f)
        return;
    transform.RotateLocalXRad(2.0f * r.x * dt);
    transform.RotateLocalYRad(-2.0f * r.z * dt);
    transform.RotateLocalZRad(2.0f * r.y * dt);
}

void FreeCameraLogic::VInitialize(int)
{
    pivot = Hx::Vec3();
    pivotFlag = true;
}

void FreeCameraLogic::VSerialize(Hx::IStream*, unsigned version)
{
    if (version != 0)
        std::printf("unrecognized version on Camera::VLoad <%u>\n", version);
}

void FreeCameraLogic::VUpdate(float dt)
{
    if (!owner)
        return;
    if (dt == 0.0f)
        dt = EngineFrameTime(0.0f);
    Hx::Transform& transform = owner->GetTransform();
    Hx::Vec3 pos = transform.GetLocalPos();
    const Hx::Vec3 z = transform.GetOrient().GetColumn(2);
    // Proportional to the distance along the view, so the wheel feels the same near and far.
    const float step = (pivot - pos).Dot(z) * dt * 10.0f;
    if (Hx::Input_::GetKeyStateTriggered(Hx::mouse_SCROLL_U))
        pos += z * step;
    if (Hx::Input_::GetKeyStateTriggered(Hx::mouse_SCROLL_D))
        pos -= z * step;
    transform.SetPos(pos);
    if (pivotFlag)
    {
        transform.TurnToward(pivot);
        return;
    }
    const Hx::Mtx33 m = transform.GetOrient();
    TurnBy3DMouse(transform, dt);
    const float mx = Hx::Input_::GetAnalog("CamMoveX");
    const float my = Hx::Input_::GetAnalog("CamMoveY");
    const float mz = Hx::Input_::GetAnalog("CamMoveZ");
    const float s = Hx::Vec3(mx, my, mz).Length() * 36.0f * dt;
    transform.SetPos(pos + (m.GetColumn(0) * mx + m.GetColumn(2) * my - m.GetColumn(1) * mz) * s);
}

void FreeCameraLogic::DrawPivot() const
{
    DebugSetShapeColor(Hx::Vec3(0.0f, 1.0f, 0.0f));
    DebugDrawPoint(pivot);
}

void FreeCameraLogic::LookAtPivot()
{
    if (owner)
        owner->GetTransform().RotateToLookAt(pivot, owner->GetTransform().GetOrient().GetColumn(1));
}

void FreeCameraLogic::DollyToPivot()
{
    DrawPivot();
    const int mouseY = Hx::Input_::GetMouseDeltaY();
    if (!owner || mouseY == 0)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Vec3 pos = transform.GetLocalPos();
    const Hx::Vec3 z = transform.GetOrient().GetColumn(2);
    transform.SetPos(pos +
                     z * ((pivot - pos).Dot(z) * 0.2f * static_cast<float>(mouseY) * EngineFrameTime(0.0f)));
}

void FreeCameraLogic::TrackWithMouse()
{
    DrawPivot();
    if (!owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Mtx33& axes = transform.GetOrient();
    Hx::Vec3 pos = transform.GetLocalPos();
    const float t = EngineFrameTime(0.0f);
    // Far from the pivot a count of the mouse moves further, so the scene keeps up with it.
    const float g = -0.12f * (pivot - pos).Dot(axes.GetColumn(2));
    Hx::Vec3 shift;
    if (const int mouseX = Hx::Input_::GetMouseDeltaX(); mouseX != 0)
        shift -= axes.GetColumn(0) * (static_cast<float>(mouseX) * g * t);
    if (const int mouseY = Hx::Input_::GetMouseDeltaY(); mouseY != 0)
        shift += axes.GetColumn(1) * (static_cast<float>(mouseY) * g * t);
    pos += shift;
    pivot += shift;
    transform.SetPos(pos);
}

void FreeCameraLogic::TumbleAroundPivot()
{
    DrawPivot();
    if (!owner)
        return;
    Hx::Transform& transform = owner->GetTransform();
    const float t = EngineFrameTime(0.0f);
    const float mouseX = static_cast<float>(Hx::Input_::GetMouseDeltaX());
    const float mouseY = static_cast<float>(Hx::Input_::GetMouseDeltaY());
    if (!pivotFlag)
    {
        transform.RotateLocalXRad(-mouseY * t * 0.1f);
        transform.RotateGlobalZRad(-mouseX * t * 0.1f);
        return;
    }
    Hx::Vec3 o = transform.GetLocalPos() - pivot;
    const float length = o.Length();
    const float height = length > 0.0f ? o.z / length : 0.0f;
    // Near the poles the pitch stops in the direction that would pass over them.
    if ((mouseY > 0.0f && height < 0.98f) || (mouseY < 0.0f && height > -0.98f))
        o = CameraVectors::RotateAbout(o, transform.GetOrient().GetColumn(0), -mouseY * t * 0.2f);
    o = CameraVectors::RotateAbout(o, Hx::Vec3(0.0f, 0.0f, 1.0f), -mouseX * t * 0.2f);
    transform.SetPos(pivot + o);
    transform.TurnToward(pivot);
}
