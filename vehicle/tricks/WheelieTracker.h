#pragma once
#include "hexmoor/math/Vec3.h"

namespace Vo
{

// Times the four two-wheel postures of a trick (wheelie, nose wheelie, left and right side
// wheelie) from the contact flags and normals of wheels 0 to 3 (front left, front right,
// rear left, rear right). A posture counts only while the car leans away from the surface
// (up . normal at most the posture's maximum) and the car is fast enough; a break shorter
// than the gap grace is added back when the posture returns.
class WheelieTracker
{
public:
    enum Posture
    {
        Wheelie,
        NoseWheelie,
        LeftSideWheelie,
        RightSideWheelie,
        PostureCount
    };

    // Times 0, and gaps long enough that nothing is bridged at the start of a trick.
    void Reset();
    // True when a posture was held this frame.
    bool Update(const bool contact[4], const Hx::Vec3 normals[4], const Hx::Vec3& up, float dt, float speed);
    // A wheelie held now or within a fifth of the gap grace.
    bool IsWheelieActive() const { return gaps[Wheelie] < 0.2f * gapGrace; }

    float maxWheelieDot = 0.95f;
    float maxNoseDot = 0.9f;
    float maxSideDot = 0.88f;
    float minSpeed = 16.0f;
    float gapGrace = 0.4f;

    float times[PostureCount] = {};
    float gaps[PostureCount] = {};
};

} // namespace Vo
