/*
 * Lays a streak mesh between two points with its broad side to the eye; the spark components fetch
 * the current camera here and pass its position to Apply.
 */
#include "gameplay/effects/CameraFacingStreak.h"

#include "graphics/GraphicsManager_.h"
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/objects/GameObject.h"

Hx::GameObject* CameraFacingStreak::CurrentCameraObject()
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    return graphics ? graphics->GetCameraObject().getNonConst() : nullptr;
}

void CameraFacingStreak::Apply(Hx::GameObject& streak, const Hx::Vec3& start, const Hx::Vec3& end,
                               const Hx::Vec3& eye, float width)
{
    const Hx::Vec3 d = end - start;
    const float length = d.Length();
    // The negated test also turns away a length that is NaN.
    if (!(length >= 0.01f))
        return;
    const Hx::Vec3 along = d / length;
    const Hx::Vec3 across = along.Cross(eye - start);
    const float acrossLength = across.Length();
    // Seen end-on the streak has no side to show; normalising would make NaN.
    if (!(acrossLength > 0.0f))
        return;
    const Hx::Vec3 side = across / acrossLength;
    Hx::Transform& transform = streak.GetTransform();
    // The third axis, side cross along, is the part of the eye's direction at right angles to the
    // streak, so the three axes stay orthonormal.
    transform.SetOrient(Hx::Mtx33(side, along, side.Cross(along)));
    transform.SetScale(Hx::Vec3(width * length, length, length));
}
