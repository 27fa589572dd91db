#pragma once
#include "hexmoor/math/Vec2.h"

#include <vector>

namespace Vo
{

// The cross-section a track sweeps along its centre line, in the frame's right (x) and up (z)
// axes, the road's top at z = 0: a flat road, a half-pipe (the road's sides curve up into walls
// for wall rides, their tops curled over the road when it has lips) or a closed tube (walls and
// ceiling to ride).
class TrackProfile
{
public:
    enum Shape
    {
        Flat,
        Pipe,
        Tube
    };
    // The road's top takes the road texture; everything else is trim.
    enum Surface
    {
        Road,
        Trim
    };
    struct Segment
    {
        Hx::Vec2 a, b;   // x and z of its two ends
        Hx::Vec2 normal; // pointing out of the solid: up on the road
        Surface surface;
        float u0, u1; // texture coordinate across the section at a and b
    };

    Shape shape = Flat;
    float width = 16.0f;     // of the flat road; a tube's road is its bottom
    float radius = 0.0f;     // of a pipe's fillets or a tube
    float wallHeight = 0.0f; // of a pipe's straight walls above its fillets
    float lip = 0.0f;        // radius of a pipe's lips, curling the walls' tops over the road
    float thickness = 1.0f;

    // The closed outline of the solid: the riding surface from left to right, then back along
    // the underside, each segment facing out of it.
    std::vector<Segment> Segments() const;
    // How far the riding surface reaches to either side of the centre line (x) and above the
    // road (y): walls and a tube's ceiling included.
    Hx::Vec2 Reach() const;

private:
    std::vector<Hx::Vec2> RidingSurface() const;
};

} // namespace Vo
