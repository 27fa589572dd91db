#pragma once

namespace Vo
{

// A hazard standing on or over the road, where the road's stations put it, and how far to
// either side of its middle it reaches.
struct RoadHazard
{
    float station = 0.0f;
    float lateral = 0.0f;
    float reach = 0.0f;
};

} // namespace Vo
