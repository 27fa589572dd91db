#pragma once
#include "hexmoor/math/Vec3.h"
#include "tools/tracks/TrackFrame.h"
#include "tools/tracks/TrackPiece.h"

#include <string>
#include <vector>

namespace Vo
{

// Where a track's road lies seen from above: its centre line as straight stretches, each as
// wide as the road's section reaches, the gaps to jump marked, and the tunnels at both ends
// (each runs 41 back from its mouth) counted as road. The scenery keeps out of it. A road that
// ends climbing steeply or curled past upright (a quarter pipe's top) ends in the air: no tunnel
// leads on from it.
class RoadFootprint
{
public:
    struct Stretch
    {
        Hx::Vec3 from;
        Hx::Vec3 to;
        float halfWidth = 0.0f;
        bool gap = false;
    };

    struct Nearest
    {
        float edge = 0.0f;  // horizontal distance to the road's edge; below 0 over the road
        float roadZ = 0.0f; // the centre line's height there
        bool gap = false;   // the nearest stretch is a gap
    };

    static constexpr float TunnelLength = 41.0f;

    // False, with the reason, when the pieces do not sweep.
    bool Build(const std::vector<TrackPiece>& pieces, std::string& error);

    Nearest Find(float x, float y) const;

    const std::vector<Stretch>& GetStretches() const { return stretches; }
    const TrackFrame& GetStart() const { return start; }
    // Where the road ends, at the end tunnel's mouth, facing on into that tunnel.
    const TrackFrame& GetEnd() const { return end; }
    bool HasEndTunnel() const { return endTunnel; }
    Hx::Vec3 GetMin() const { return minimum; }
    Hx::Vec3 GetMax() const { return maximum; }

private:
    void Add(const Hx::Vec3& from, const Hx::Vec3& to, float halfWidth, bool gap);

    std::vector<Stretch> stretches;
    TrackFrame start;
    TrackFrame end;
    bool endTunnel = true;
    Hx::Vec3 minimum;
    Hx::Vec3 maximum;
};

} // namespace Vo
