#pragma once

namespace Vo
{

// The player's lifetime "Wall Ride Distance" and "Ceiling Ride Distance" (miles), to which
// every completed trick adds its rides. The save data keeps them; without one (tools, tests)
// they are kept here.
class LifetimeRideDistances
{
public:
    // Distances that are not finite and positive add nothing.
    static void Add(float wallMiles, float ceilingMiles);
    static double GetWall();
    static double GetCeiling();

private:
    static inline double wall = 0.0;
    static inline double ceiling = 0.0;
};

} // namespace Vo
