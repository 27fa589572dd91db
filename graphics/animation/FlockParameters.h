#pragma once

// The steering settings every flock member shares: one set for the process, shown on every
// member's tweak bar and never saved.
struct FlockParameters
{
    // Other members within this count as neighbours; also the obstacle look-ahead.
    float maxNeighborDist = 19.0f;
    float idealNeighborDist = 7.7f;
    // Scale of separation and cohesion.
    float maxMoveAcc = 150.0f;
    float moveApartMult = 0.5f;
    // Desired speed toward the target.
    float defaultSpeed = 300.0f;
    float avoidAcc = 600.0f;
    // Length limit of the summed acceleration.
    float maxAcc = 60.0f;
    bool drawDebug = false;
};
