/*
 * Converts between rotations as quaternions, axis and angle, and Mtx33, and blends two
 * quaternions. In the three blends t is the weight of a, so t = 1 gives a and t = 0 gives b, up to
 * sign.
 */
#include "hexmoor/math/Quat.h"

#include <cmath>

namespace Hx
{

Quat Quat::Identity()
{
    static const Quat identity(1, 0, 0, 0);
    return identity;
}

Quat Quat::FromAxisAngle(float angle, const Vec3& axis)
{
    // The axis must be of unit length. A quarter turn about z gives w = z = 0.7071, which ToMtx33
    // turns into the same matrix as RotateZ.
    const float s = std::sin(angle * 0.5f);
    return Quat(std::cos(angle * 0.5f), axis.x * s, axis.y * s, axis.z * s);
}

Mtx33 Quat::ToMtx33(const Quat& q)
{
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    return Mtx33(1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y, //
                 2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x, //
                 2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y);
}

Quat Quat::FromMtx33(const Mtx33& m)
{
    auto at = [&m](int r, int c) { return m.m[r * 3 + c]; };
    int e;
    if (at(0, 0) > at(1, 1))
        e = at(0, 0) > at(2, 2) ? 0 : 2;
    else
        e = at(1, 1) > at(2, 2) ? 1 : 2;
    const int c = (e + 1) % 3;
    const int d = (e + 2) % 3;

    float v[3];
    Quat q;
    const float trace = at(0, 0) + at(1, 1) + at(2, 2);
    // For a rotation, 4w² is 1 + trace and 4v[e]² is 1 + 2 * at(e, e) - trace, so this test asks
    // whether w outweighs v[e].
    if (trace > at(e, e))
    {
        // w is the largest component. Working from the largest diagonal term alone would take
        // the root of a difference near zero here (near-identity rotations) and divide by it.
        const float s = std::sqrt(trace + 1.0f);
        const float g = 0.5f / s;
        q.w = s * 0.5f;
        v[0] = (at(2, 1) - at(1, 2)) * g;
        v[1] = (at(0, 2) - at(2, 0)) * g;
        v[2] = (at(1, 0) - at(0, 1)) * g;
        // Keep the sign that the largest-diagonal form gives, so blends between converted
        // matrices take the same arc as before.
        if (v[e] < 0.0f)
        {
            q.w = -q.w;
            v[0] = -v[0];
            v[1] = -v[1];
            v[2] = -v[2];
        }
    }
    else
    {
        // s is twice v[e]. A half turn about x has the diagonal 1, -1, -1, giving s = 2, v[0] = 1
        // and w = 0.
        const float s = std::sqrt(at(e, e) + 1.0f - at(c, c) - at(d, d));
        // Written as a negation so that the NaN from a negative root also ends here.
        if (!(s > 0.0f))
            return Quat(1, 0, 0, 0);
        const float g = 2.0f * s;
        q.w = (at(d, c) - at(c, d)) / g;
        v[e] = s * 0.5f;
        v[c] = (at(e, c) + at(c, e)) / g;
        v[d] = (at(e, d) + at(d, e)) / g;
    }
    q.x = v[0];
    q.y = v[1];
    q.z = v[2];
    return q.NormalizeThis();
}

Quat Quat::Lerp(const Quat& a, const Quat& b, float t)
{
    float s = 1.0f - t;
    if (Dot(a, b) < 0.0f)
        s = -s;
    return Scale(b, s) + Scale(a, t);
}

Quat Quat::Nlerp(const Quat& a, const Quat& b, float t)
{
    float ta = t;
    if (Dot(a, b) < 0.0f)
        ta = -ta;
    // The sign flip falls on a, so the result stays on b's side; Lerp flips b instead.
    Quat q = Scale(b, 1.0f - t) + Scale(a, ta);
    return q.NormalizeThis();
}

Quat Quat::Slerp(const Quat& a, const Quat& b, float t)
{
    const float c = Dot(a, b);
    // Rounding can push the dot product past 1, where acos gives NaN.
    if (std::fabs(c) >= 1.0f)
        return b;
    const float theta = std::acos(c);
    // This is sin(theta), the divisor below, so nearly parallel inputs return b before the
    // division.
    const float s = std::sqrt(1.0f - c * c);
    if (std::fabs(s) < 0.001f)
        return b;
    return Scale(a, std::sin(t * theta) / s) + Scale(b, std::sin((1.0f - t) * theta) / s);
}

} // namespace Hx
