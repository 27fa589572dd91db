#pragma once
#include "hexmoor/math/Vec3.h"

namespace Hx
{
class GameObject;
}

// A streak mesh runs along its local second axis; it is turned about that axis to face the
// camera and stretched from its object's position to the end point.
class CameraFacingStreak
{
public:
    // The object of the current camera, or null when there is none.
    static Hx::GameObject* CurrentCameraObject();

    // Turns and stretches `streak` from `start` (its position) to `end` as seen from
    // `eye`; its first-axis scale is `width` times the length. A streak shorter than 0.01,
    // or one seen exactly along its length, keeps its previous orientation and scale.
    static void Apply(Hx::GameObject& streak, const Hx::Vec3& start, const Hx::Vec3& end, const Hx::Vec3& eye,
                      float width);
};
