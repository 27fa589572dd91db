#pragma once
#include "hexmoor/math/Vec3.h"

// The cameras' vector steps that would divide by a zero length when the camera sits on its
// target, as it does for a frame when the car respawns under it: each falls back to a given
// direction instead of producing NaN.
struct CameraVectors
{
    // Lengths (and squared lengths) below this count as zero.
    static constexpr float Tiny = 1e-6f;

    // v normalised, or the fallback when v has no length.
    static Hx::Vec3 Direction(const Hx::Vec3& v, const Hx::Vec3& fallback);
    // v without its part along up (up as given, not normalised).
    static Hx::Vec3 Across(const Hx::Vec3& v, const Hx::Vec3& up);
    // v turned by the angle (radians, right-handed) about the axis; unchanged for a zero axis.
    static Hx::Vec3 RotateAbout(const Hx::Vec3& v, const Hx::Vec3& axis, float angle);
    // The unit direction d laid down to at most the slope (rise over horizontal run); a
    // direction within a hair of vertical counts a horizontal run of 1 and is kept.
    static Hx::Vec3 LimitSlope(const Hx::Vec3& d, float slope);
};
