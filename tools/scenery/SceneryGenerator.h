#pragma once
#include "tools/scenery/RoadFootprint.h"
#include "tools/scenery/SceneryMesh.h"
#include "tools/scenery/SceneryRandom.h"
#include "tools/scenery/SceneryTheme.h"

#include <cstdint>
#include <vector>

namespace Vo
{

// Lays out one level's surroundings from its theme and seed around its road: the ground in
// square chunks (hills away from the road, water, a hole under every gap), the buildings on
// it, a portal block round each tunnel, and the far skyline that keeps to the horizon. The
// same seed and road always give the same scenery.
class SceneryGenerator
{
public:
    static constexpr float Margin = 650.0f;    // how far the ground reaches past the road
    static constexpr float ChunkSize = 400.0f; // the side of a chunk, each drawn and culled alone
    static constexpr float CellSize = 40.0f;   // the ground's grid, a tenth of a chunk
    static constexpr float Clearance = 12.0f;  // between the road's edge and any building

    struct Chunk
    {
        Hx::Vec3 origin; // the chunk's centre at the floor's height; its mesh is relative to it
        SceneryMesh mesh;
    };

    // What a scene that is not a race asks of its surroundings, in the track's frame.
    struct Layout
    {
        // The road is a street on flat ground: buildings line it at any height, and its ends
        // have no tunnel portals.
        bool street = false;
        // x, y and the radius of a circle of flat, open ground; a radius of 0 is none. The
        // scenery reaches as far past it as past the road.
        Hx::Vec3 plaza;
        // Buildings in this box (x and y) stay below lowHeight; a height of 0 is no box.
        Hx::Vec3 lowMin;
        Hx::Vec3 lowMax;
        float lowHeight = 0.0f;
    };

    SceneryGenerator(const SceneryTheme& theme, uint32_t seed, float floor, const RoadFootprint& road);
    SceneryGenerator(const SceneryTheme& theme, uint32_t seed, float floor, const RoadFootprint& road,
                     const Layout& layout);

    void Generate();

    // Only the chunks that hold something, in rows from the lowest y.
    const std::vector<Chunk>& GetChunks() const { return chunks; }
    // Centred on the origin: the renderer keeps it under the camera.
    const SceneryMesh& GetFar() const { return far; }

    // The ground's height there, and whether it is water.
    float GroundHeight(float x, float y, bool* water = nullptr) const;

private:
    float Noise(float x, float y, uint32_t salt) const;
    bool InPlaza(float x, float y, float margin) const;
    SceneryMesh& ChunkAt(float x, float y);
    void AddGround();
    void AddBuildings();
    void AddBuilding(SceneryTheme::Kind kind, const Hx::Vec3& base, const Hx::Vec3& along, float heightCap,
                     SceneryRandom& random);
    void AddPortal(const Hx::Vec3& mouth, const Hx::Vec3& outward);
    void AddFar();

    const SceneryTheme& theme;
    uint32_t seed;
    float floor;
    const RoadFootprint& road;
    Layout layout;
    Hx::Vec3 areaMin;
    Hx::Vec3 areaMax;
    int columns = 0;
    int rows = 0;
    std::vector<Chunk> grid;
    std::vector<Chunk> chunks;
    SceneryMesh far;
};

} // namespace Vo
