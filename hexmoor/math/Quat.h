#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"

#include <cmath>

namespace Hx
{

// A rotation quaternion, stored w first. The unit quaternion (cos(a/2), sin(a/2) * axis)
// turns by a about the axis, right-handed, as the matrices do.
class Quat
{
public:
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Quat() = default;
    constexpr Quat(float w, float x, float y, float z) : w(w), x(x), y(y), z(z) {}

    static Quat Identity();
    void SetIdentity() { *this = Quat(1, 0, 0, 0); }

    // The Hamilton product: a * b turns by b first, then by a.
    friend Quat operator*(const Quat& a, const Quat& b)
    {
        return Quat(
            a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z), a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w);
    }
    // The pure quaternion (0, v) times q.
    static Quat MulVec3(const Vec3& v, const Quat& q)
    {
        return Quat(-(v.x * q.x + v.y * q.y + v.z * q.z), v.x * q.w + v.y * q.z - v.z * q.y,
                    v.y * q.w + v.z * q.x - v.x * q.z, v.z * q.w + v.x * q.y - v.y * q.x);
    }
    friend Quat operator+(const Quat& a, const Quat& b)
    {
        return Quat(a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z);
    }
    static Quat Scale(const Quat& q, float s) { return Quat(q.w * s, q.x * s, q.y * s, q.z * s); }
    static float Dot(const Quat& a, const Quat& b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }
    static float Length(const Quat& q) { return std::sqrt(Dot(q, q)); }
    // No test for zero length.
    Quat& NormalizeThis()
    {
        const float length = Length(*this);
        w /= length;
        x /= length;
        y /= length;
        z /= length;
        return *this;
    }

    // The axis is used as given, not normalised.
    static Quat FromAxisAngle(float angle, const Vec3& axis);
    static Mtx33 ToMtx33(const Quat& q);
    static Quat FromMtx33(const Mtx33& m);

    // The three blends reach b at t = 0 and a at t = 1.
    // Not normalised; turns b's weight around when the two lie on opposite sides.
    static Quat Lerp(const Quat& a, const Quat& b, float t);
    // Normalised; takes the shorter way.
    static Quat Nlerp(const Quat& a, const Quat& b, float t);
    // Spherical, with no sign flip: opposite-side quaternions blend the long way round.
    static Quat Slerp(const Quat& a, const Quat& b, float t);
};

} // namespace Hx
