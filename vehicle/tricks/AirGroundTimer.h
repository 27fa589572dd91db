#pragma once

namespace Vo
{

// How long the car has been off the ground and on it. A landing shorter than the settle time
// keeps the air time, and an airborne trick is marked once the car has been up longer than it.
class AirGroundTimer
{
public:
    void Update(int wheelsInContact, bool trickRunning, float dt);

    float settleTime = 0.08f;
    float airTime = 0.0f;
    float groundTime = 0.0f;
    // Cleared with the trick.
    bool airborneWithPoints = false;
};

} // namespace Vo
