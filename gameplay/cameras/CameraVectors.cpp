/*
 * Stateless helpers built around one length test: LimitSlope renormalises through Direction, and
 * RotateAbout tests its axis the same way before dividing by its length.
 */
#include "gameplay/cameras/CameraVectors.h"

#include "hexmoor/math/Mtx33.h"

#include <cmath>

Hx::Vec3 CameraVectors::Direction(const Hx::Vec3& v, const Hx::Vec3& fallback)
{
    const float length = v.Length();
    return length > Tiny && std::isfinite(length) ? v / length : fallback;
}

Hx::Vec3 CameraVectors::Across(const Hx::Vec3& v, const Hx::Vec3& up)
{
    return v - up * v.Dot(up);
}

Hx::Vec3 CameraVectors::RotateAbout(const Hx::Vec3& v, const Hx::Vec3& axis, float angle)
{
    const float length = axis.Length();
    if (!(length > Tiny))
        return v;
    const Hx::Vec3 a = axis / length;
    return Hx::Mtx33::Rotate(a.x, a.y, a.z, angle) * v;
}

Hx::Vec3 CameraVectors::LimitSlope(const Hx::Vec3& d, float slope)
{
    float x = d.x;
    float y = d.y;
    float run = std::sqrt(x * x + y * y);
    // Within about 1.8 degrees of vertical.
    if (x * x + y * y < 0.001f)
    {
        x = 1.0f;
        y = 0.0f;
        run = 1.0f;
    }
    // Dividing by run makes the horizontal part 1, so the slope itself becomes the rise: with a
    // slope of 5, (0.1, 0, 0.995) rises 9.95 and turns into (1, 0, 5) before Direction.
    Hx::Vec3 limited = d;
    if (d.z / run > slope)
        limited = Hx::Vec3(x / run, y / run, slope);
    else if (d.z / run < -slope)
        limited = Hx::Vec3(x / run, y / run, -slope);
    return Direction(limited, d);
}
