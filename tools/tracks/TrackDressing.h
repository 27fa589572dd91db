#pragma once
#include "tools/tracks/TrackMesh.h"
#include "tools/tracks/TrackPiece.h"
#include "tools/tracks/TrackSweep.h"

#include <optional>
#include <vector>

namespace Vo
{

// What stands beside a swept track, built from the same source: rails along the flat road,
// supports under raised road, chevron boards around the outside of bends, banners over the
// checkpoint marks (all textured from the bands of textures/trackside.png), and the lamps of the
// start tunnel behind the track's start and the end tunnel past its "end" mark (glowing).
class TrackDressing
{
public:
    // The bands of the trackside picture, from its top: each runs the picture's whole width, so
    // that u repeats along a rail or a pillar.
    enum Band
    {
        Concrete,
        Stripes,
        Chevrons,
        Banner
    };
    // The tunnels' bore: 12 wide, its walls 4 high under a half-circle roof, 40 long.
    static constexpr float TunnelHalfWidth = 6.0f;
    static constexpr float TunnelWallHeight = 4.0f;
    static constexpr float TunnelLength = 40.0f;
    // Supports stand about this far apart along the road (at the cuts of its sweep).
    static constexpr float SupportSpacing = 36.0f;

    // `ground` is the height the supports stand on; without it the road has none.
    void Build(const std::vector<TrackPiece>& pieces, const TrackSweep& sweep, std::optional<float> ground);

    const TrackMesh& GetSide() const { return side; }
    const TrackMesh& GetLamps() const { return lamps; }

private:
    void AddRails(const TrackSweep& sweep);
    void AddSupports(const TrackSweep& sweep, float ground);
    void AddChevrons(const std::vector<TrackPiece>& pieces, const TrackSweep& sweep);
    void AddBanner(const TrackFrame& frame, const TrackProfile& profile);
    void AddTunnelLamps(const TrackFrame& mouth, float into);

    TrackMesh side;
    TrackMesh lamps;
};

} // namespace Vo
