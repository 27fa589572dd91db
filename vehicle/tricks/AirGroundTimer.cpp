/*
 * Keeps two clocks that the wheel contact count switches between.
 */
#include "vehicle/tricks/AirGroundTimer.h"

namespace Vo
{

void AirGroundTimer::Update(int wheelsInContact, bool trickRunning, float dt)
{
    if (wheelsInContact == 0)
    {
        groundTime = 0.0f;
        airTime += dt;
        if (airTime > settleTime && trickRunning)
            airborneWithPoints = true;
    }
    else
    {
        groundTime += dt;
        // Time on the ground must pass settleTime first, so a 0.05 s bounce leaves airTime to go
        // on growing.
        if (groundTime > settleTime)
            airTime = 0.0f;
    }
}

} // namespace Vo
