#pragma once

namespace Vo
{

// The player's lifetime "Wall Ride Distance" and "Ceiling Ride Distance" (miles), to which
// every completed trick adds its rides; they stand here until the save data keeps them.
class LifetimeRideDistances
{
public:
    // Distances that are not finite and positive add nothing.
    static void Add(float wallMiles, float ceilingMiles);
    static double GetWall() { return wall; }
    static double GetCeiling() { return ceiling; }

private:
    static inline double wall = 0.0;
    static inline double ceiling = 0.0;
};

} // namespace Vo
