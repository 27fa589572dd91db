#pragma once

namespace Vo
{

// One live particle of the pool: floats 0-2 position, 9-11 velocity, 12 the change of the
// vertical velocity, 13 the remaining life; 3, 4 and 8 advance by 16, 14 and 15; the others
// pass through. Floats 0-8 are what the instanced draw reads.
struct Particle
{
    float f[19];
};

} // namespace Vo
