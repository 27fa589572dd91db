#pragma once
#include "hexmoor/math/Vec3.h"

namespace Hx
{
class GameObject;
}

namespace Vo
{

// What the car asks of its chase camera (component 79). The camera belongs to the gameplay
// cameras, which come after the car; it implements this face so that the car can reset it,
// switch its modes, give it the wreck to frame and shake it without knowing the cameras.
class IChaseCamera
{
public:
    // The camera's modes, as the car and the levels set them.
    enum Mode : int
    {
        ModeIdle = 0,
        ModeChase = 1,
        ModeNoMotion = 2,
        ModeFrameWreck = 3,
        ModeRespawnCapture = 4,
        ModeRespawn = 5,
        ModeFrameFinish = 6,
    };

    virtual ~IChaseCamera() = default;

    virtual void SetMode(int mode) = 0;
    // Snaps behind the car at once, with no tumble, glide or blur.
    virtual void Reset() = 0;
    // In the car's own axes; scaled by the car's scale.
    virtual void SetBumperCamOffset(const Hx::Vec3& offset) = 0;
    virtual void AddFramingTarget(Hx::GameObject* object) = 0;
    virtual void ClearFramingTargets() = 0;
    virtual void SetFramingPoint(const Hx::Vec3& point) = 0;
    // Both shake channels swing at least this far (radians).
    virtual void AddShake(float amount) = 0;
};

} // namespace Vo
