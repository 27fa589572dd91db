/*
 * Turns wheel contacts and lean into held time per posture, bridging short breaks. Reset must run
 * before the first Update, because a gap of zero reads as a posture just held.
 */
#include "vehicle/tricks/WheelieTracker.h"

namespace Vo
{

void WheelieTracker::Reset()
{
    for (int i = 0; i < PostureCount; ++i)
    {
        times[i] = 0.0f;
        gaps[i] = gapGrace + 1.0f;
    }
}

bool WheelieTracker::Update(const bool contact[4], const Hx::Vec3 normals[4], const Hx::Vec3& up, float dt,
                            float speed)
{
    if (speed < minSpeed)
    {
        // Too slow counts as a break: times stay, gaps grow.
        for (float& gap : gaps)
            gap += dt;
        return false;
    }
    const bool fl = contact[0], fr = contact[1], rl = contact[2], rr = contact[3];
    const bool leaning[PostureCount] = {
        !fl && !fr && (rl || rr) && up.Dot(normals[rl ? 2 : 3]) <= maxWheelieDot,
        fl && fr && !rl && !rr && up.Dot(normals[0]) <= maxNoseDot,
        fl && !fr && rl && !rr && up.Dot(normals[2]) <= maxSideDot,
        !fl && fr && !rl && rr && up.Dot(normals[3]) <= maxSideDot,
    };
    bool held = false;
    for (int i = 0; i < PostureCount; ++i)
    {
        if (leaning[i])
        {
            times[i] += dt;
            // Add the gap before clearing it: after a 0.3 s break, a 0.02 s frame adds 0.32 s.
            if (gaps[i] < gapGrace)
                times[i] += gaps[i];
            gaps[i] = 0.0f;
            held = true;
        }
        else if (gaps[i] < gapGrace)
        {
            gaps[i] += dt;
        }
    }
    return held;
}

} // namespace Vo
