#pragma once
#include "hexmoor/math/Mtx44.h"
#include "hexmoor/math/Quat.h"
#include "hexmoor/math/Vec3.h"

// A pose of skeletal animation: a position, a rotation and one uniform scale.
struct VQS
{
    Hx::Vec3 position;
    Hx::Quat rotation = Hx::Quat(1, 0, 0, 0);
    float scale = 1.0f;

    // b at t = 0, a at t = 1: positions linearly, rotations spherically, scales geometrically.
    static VQS Interpolate(const VQS& a, const VQS& b, float t);
    // The pose inner followed by outer.
    static VQS Concatenate(const VQS& inner, const VQS& outer);
    static Hx::Mtx44 ToMtx44(const VQS& v);
    static Hx::Vec3 TransformPoint(const VQS& v, const Hx::Vec3& p);
    static Hx::Vec3 InverseTransformPoint(const VQS& v, const Hx::Vec3& p);
    // p (w^2 - u.u) + 2 (u.p) u + 2 w (u x p) for q = (w, u).
    static Hx::Vec3 Rotate(const Hx::Quat& q, const Hx::Vec3& p);
};
