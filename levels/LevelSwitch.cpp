/*
 * Watches the car each frame and reports the level finished the first time it is inside the zone.
 * VInitialize rearms the switch; VUpdate does the test, and in developer pause also has the zone
 * drawn.
 */
#include "levels/LevelSwitch.h"

#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/messages/LevelFinishedMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/GameObject.h"

#include <cmath>

void LevelSwitch::VInitialize(int)
{
    fired = false;
}

void LevelSwitch::VUpdate(float)
{
    Hx::GameObject* car = G::Factory && owner ? G::Factory->GetGameObject("Car") : nullptr;
    if (!car)
        return;
    Hx::Transform& zone = owner->GetTransform();
    const Hx::Mtx33& axes = zone.GetOrient();
    const Hx::Vec3& scale = zone.GetScale();
    const Hx::Vec3 apart = car->GetTransform().GetPos() - zone.GetPos();
    // Projecting on the object's axes and dividing by scale gives unscaled zone units. With scale
    // 2, a car 16 along X and 2 along Z gives x = 8 and z = 1 - 2 = -1; 64 + 1 is below 81, so it
    // is inside the radius.
    const float x = axes.GetColumn(0).Dot(apart) / scale.x;
    const float y = axes.GetColumn(1).Dot(apart) / scale.y;
    const float z = axes.GetColumn(2).Dot(apart) / scale.z - AxisHeight;
    if (!fired && x * x + z * z < Radius * Radius && std::fabs(y) < HalfLength && z > -AxisHeight)
    {
        // Set before the send, so nothing the message sets off can fire the switch twice.
        fired = true;
        Vo::LevelFinishedMessage finished(true);
        Hx::Message_System::GetInstance()->Send(&finished);
    }
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
        DrawZone();
}

void LevelSwitch::DrawZone() const
{
    Hx::Transform& zone = owner->GetTransform();
    const Hx::Mtx33& axes = zone.GetOrient();
    const Hx::Vec3& scale = zone.GetScale();
    const Hx::Vec3 axisCentre = zone.GetPos() + axes.GetColumn(2) * (AxisHeight * scale.z);
    const Hx::Vec3 halfAxis = axes.GetColumn(1) * (HalfLength * scale.y);
    DebugSetShapeColor(Hx::Vec3(1.0f, 0.0f, 0.0f));
    DebugDrawCircle(axisCentre + halfAxis, axes.GetColumn(1), Radius * scale.x);
    DebugDrawCircle(axisCentre - halfAxis, axes.GetColumn(1), Radius * scale.x);
}
