/*
 * Combines poses and applies them to points, in the order scale, rotate, translate.
 */
#include "graphics/animation/VQS.h"

#include <cmath>

VQS VQS::Interpolate(const VQS& a, const VQS& b, float t)
{
    VQS out;
    out.position = b.position * (1.0f - t) + a.position * t;
    out.rotation = Hx::Quat::Slerp(a.rotation, b.rotation, t);
    // Scales blend by ratio: from 1 to 4, halfway gives 2, not 2.5. The scale of b must not be
    // zero.
    out.scale = b.scale * std::pow(a.scale / b.scale, t);
    return out;
}

VQS VQS::Concatenate(const VQS& inner, const VQS& outer)
{
    VQS out;
    out.rotation = outer.rotation * inner.rotation;
    out.scale = inner.scale * outer.scale;
    // The inner position passes through the whole outer pose: (1, 0, 0) under scale 2 and offset
    // (0, 5, 0), unrotated, becomes (2, 5, 0).
    out.position = outer.position + Rotate(outer.rotation, inner.position * outer.scale);
    return out;
}

Hx::Mtx44 VQS::ToMtx44(const VQS& v)
{
    const float w = v.rotation.w;
    const float x = v.rotation.x;
    const float y = v.rotation.y;
    const float z = v.rotation.z;
    const float s = v.scale;
    // Built for column vectors, with the position in the last column. The diagonal terms hold only
    // for a unit quaternion.
    return Hx::Mtx44((2 * w * w + 2 * x * x - 1) * s, (2 * x * y - 2 * w * z) * s,
                     (2 * x * z + 2 * w * y) * s, v.position.x, (2 * x * y + 2 * w * z) * s,
                     (2 * w * w + 2 * y * y - 1) * s, (2 * y * z - 2 * w * x) * s, v.position.y,
                     (2 * x * z - 2 * w * y) * s, (2 * y * z + 2 * w * x) * s,
                     (2 * w * w + 2 * z * z - 1) * s, v.position.z, 0, 0, 0, 1);
}

Hx::Vec3 VQS::TransformPoint(const VQS& v, const Hx::Vec3& p)
{
    return v.position + Rotate(v.rotation, p * v.scale);
}

Hx::Vec3 VQS::InverseTransformPoint(const VQS& v, const Hx::Vec3& p)
{
    const Hx::Quat& q = v.rotation;
    // Rotate stretches by the squared norm of its quaternion; dividing by it here undoes that too,
    // so a non-unit rotation is still inverted.
    const float normSq = Hx::Quat::Dot(q, q);
    const Hx::Quat inverse(q.w / normSq, -q.x / normSq, -q.y / normSq, -q.z / normSq);
    return Rotate(inverse, p - v.position) / v.scale;
}

Hx::Vec3 VQS::Rotate(const Hx::Quat& q, const Hx::Vec3& p)
{
    const Hx::Vec3 u(q.x, q.y, q.z);
    return p * (q.w * q.w - u.Dot(u)) + u * (2.0f * u.Dot(p)) + u.Cross(p) * (2.0f * q.w);
}
