/*
 * Builds the ground, buildings, tunnel portals and skyline round a road as coloured meshes. The
 * constructor fixes the area, and Generate then fills a grid of chunks, with ChunkAt choosing the
 * mesh each near shape goes into. Heights and building places both come from GroundHeight, which
 * blends Noise with the distance to the road and to the area's border, so buildings meet the
 * ground they stand on. The skyline goes into a mesh of its own, outside the grid. The chunks that
 * hold something are handed over at the end, and the grid is dropped.
 */
#include "tools/scenery/SceneryGenerator.h"

#include <algorithm>
#include <cmath>

namespace Vo
{

namespace
{

constexpr float Pi = 3.14159265f;
// Land stands this far above the water.
constexpr float LandLift = 2.0f;

// Eases from 0 to 1 with a level start and finish, and stays at 0 or 1 outside the span.
// SmoothStep(30, 380, 117.5) has t 0.25 and gives about 0.16.
float SmoothStep(float from, float to, float x)
{
    const float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float Hash(int x, int y, uint32_t salt)
{
    // The shifts bind tighter than the xors. Going through uint32_t first keeps a negative y from
    // spreading its sign bits over the half that holds x.
    SceneryRandom random(static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 ^ static_cast<uint32_t>(y) ^
                         static_cast<uint64_t>(salt) << 17);
    return static_cast<float>(random.Next() >> 8) / static_cast<float>(1u << 24);
}

SceneryMesh::Colour Shade(SceneryMesh::Colour c, float by)
{
    return {c.r * by, c.g * by, c.b * by};
}

} // namespace

SceneryGenerator::SceneryGenerator(const SceneryTheme& theme, uint32_t seed, float floor,
                                   const RoadFootprint& road)
    : SceneryGenerator(theme, seed, floor, road, Layout())
{
}

// The theme and the road are kept by reference and must outlive the generator, while the layout is
// copied.
SceneryGenerator::SceneryGenerator(const SceneryTheme& theme, uint32_t seed, float floor,
                                   const RoadFootprint& road, const Layout& layout)
    : theme(theme), seed(seed), floor(floor), road(road), layout(layout)
{
    const Hx::Vec3 margin(Margin, Margin, 0.0f);
    areaMin = road.GetMin() - margin;
    areaMax = road.GetMax() + margin;
    if (layout.plaza.z > 0.0f)
    {
        // The box round the plaza is merged with the road's, so the area can only grow. A plaza of
        // radius 100 at the origin makes it reach at least 750 each way.
        const Hx::Vec3 reach(layout.plaza.z + Margin, layout.plaza.z + Margin, 0.0f);
        const Hx::Vec3 centre(layout.plaza.x, layout.plaza.y, 0.0f);
        areaMin = Hx::Vec3(std::min(areaMin.x, centre.x - reach.x), std::min(areaMin.y, centre.y - reach.y),
                           areaMin.z);
        areaMax = Hx::Vec3(std::max(areaMax.x, centre.x + reach.x), std::max(areaMax.y, centre.y + reach.y),
                           areaMax.z);
    }
    // The area is rounded up to whole chunks, and the extra all goes on the high side. A road from
    // x 0 to 1000 spans -650 to 1650, which is 5.75 chunks; that becomes 6, and areaMax.x moves to
    // 1750.
    columns = static_cast<int>(std::ceil((areaMax.x - areaMin.x) / ChunkSize));
    rows = static_cast<int>(std::ceil((areaMax.y - areaMin.y) / ChunkSize));
    areaMax = Hx::Vec3(areaMin.x + columns * ChunkSize, areaMin.y + rows * ChunkSize, areaMax.z);
}

void SceneryGenerator::Generate()
{
    // The grid must be filled before the Add steps, as ChunkAt hands out references into it. It is
    // not resized while they run, so those references hold.
    grid.assign(static_cast<size_t>(columns * rows), Chunk());
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            grid[static_cast<size_t>(row * columns + column)].origin = Hx::Vec3(
                areaMin.x + (column + 0.5f) * ChunkSize, areaMin.y + (row + 0.5f) * ChunkSize, floor);
    AddGround();
    AddBuildings();
    if (!layout.street)
    {
        AddPortal(road.GetStart().position, road.GetStart().forward);
        if (road.HasEndTunnel())
            AddPortal(road.GetEnd().position, road.GetEnd().forward * -1.0f);
    }
    AddFar();
    chunks.clear();
    for (Chunk& chunk : grid)
        if (!chunk.mesh.IsEmpty())
            chunks.push_back(std::move(chunk));
    grid.clear();
}

// Blends the hashes of the four whole-number corners round the point, first along x and then along
// y. Neighbouring cells share their corners, so the result has no jump between them. Each salt
// gives a separate pattern for the same seed.
float SceneryGenerator::Noise(float x, float y, uint32_t salt) const
{
    // Rounding down, where a plain cast would round towards zero, keeps cells even below 0: x of
    // -0.3 lies in cell -1, 0.7 of the way across.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    const float tx = SmoothStep(0.0f, 1.0f, x - fx);
    const float ty = SmoothStep(0.0f, 1.0f, y - fy);
    const uint32_t s = seed * 2654435761u + salt;
    const float a = Hash(ix, iy, s) + (Hash(ix + 1, iy, s) - Hash(ix, iy, s)) * tx;
    const float b = Hash(ix, iy + 1, s) + (Hash(ix + 1, iy + 1, s) - Hash(ix, iy + 1, s)) * tx;
    return a + (b - a) * ty;
}

// The margin widens the circle, so a caller can keep a whole building out and not just its centre.
// The radius is tested by itself because with no plaza the margin alone would still make a circle
// round the origin.
bool SceneryGenerator::InPlaza(float x, float y, float margin) const
{
    const float dx = x - layout.plaza.x;
    const float dy = y - layout.plaza.y;
    const float r = layout.plaza.z + margin;
    return layout.plaza.z > 0.0f && dx * dx + dy * dy < r * r;
}

float SceneryGenerator::GroundHeight(float x, float y, bool* water) const
{
    const RoadFootprint::Nearest nearest = road.Find(x, y);
    // Distance to the nearest side of the area, negative outside it. It keeps water away from the
    // border and raises the rim there.
    const float border =
        std::min(std::min(x - areaMin.x, areaMax.x - x), std::min(y - areaMin.y, areaMax.y - y));
    bool wet = false;
    if (theme.waterShare > 0.0f && border > 150.0f && nearest.edge > 0.0f)
    {
        // Canals are 85 wide and repeat every 330 along x and every 450 along y, counted from the
        // area's corner. At 700 from the corner, 40 is left after two repeats, so the point is
        // wet. Here waterShare only switches water on; without canals it is the noise level below
        // which ground is wet.
        if (theme.canals)
            wet = std::fmod(x - areaMin.x, 330.0f) < 85.0f || std::fmod(y - areaMin.y, 450.0f) < 85.0f;
        else
            wet = Noise(x / 300.0f, y / 300.0f, 7) < theme.waterShare;
    }
    if (water)
        *water = wet;
    if (wet)
        return floor;
    // The weights add up to 1, so the broad and the fine pattern together stay within the range of
    // one Noise value, and hills remains the scale of the height.
    const float relief = 0.65f * Noise(x / 240.0f, y / 240.0f, 1) + 0.35f * Noise(x / 100.0f, y / 100.0f, 2);
    // A street's city stands on flat ground.
    const float hills = layout.street ? 0.0f : theme.hills;
    // Hills start 30 from the road's edge and reach full height at 380. The rim is the reverse:
    // full at the border and gone 350 inside it.
    float height = floor + LandLift + hills * SmoothStep(30.0f, 380.0f, nearest.edge) * relief +
                   theme.rim * (1.0f - SmoothStep(0.0f, 350.0f, border));
    // The ground never rises to the road: the road's supports stand on it.
    if (nearest.edge < 150.0f)
        height = std::min(height, std::max(floor + LandLift, nearest.roadZ - 10.0f));
    return height;
}

// Works only while Generate holds the grid. With areaMin.x at -650, x of 200 is 2.125 chunks in
// and falls in column 2. The clamp puts a point on the far border into the last chunk. A shape
// goes whole into the chunk of the one point asked for, even where it reaches over the side.
SceneryMesh& SceneryGenerator::ChunkAt(float x, float y)
{
    const int column = std::clamp(static_cast<int>((x - areaMin.x) / ChunkSize), 0, columns - 1);
    const int row = std::clamp(static_cast<int>((y - areaMin.y) / ChunkSize), 0, rows - 1);
    return grid[static_cast<size_t>(row * columns + column)].mesh;
}

void SceneryGenerator::AddGround()
{
    // The area is a whole number of chunks and a chunk is 10 cells, so rounding only removes float
    // error; cutting off could lose a row. It also means no cell straddles two chunks.
    const int across = static_cast<int>(std::lround((areaMax.x - areaMin.x) / CellSize));
    const int up = static_cast<int>(std::lround((areaMax.y - areaMin.y) / CellSize));
    std::vector<Hx::Vec3> points(static_cast<size_t>((across + 1) * (up + 1)));
    std::vector<char> wet(points.size());
    for (int j = 0; j <= up; ++j)
        for (int i = 0; i <= across; ++i)
        {
            const float x = areaMin.x + i * CellSize;
            const float y = areaMin.y + j * CellSize;
            bool water = false;
            const float z = GroundHeight(x, y, &water);
            // The outer ring drops below the floor, so nothing shows under the ground's edge.
            const bool edge = i == 0 || j == 0 || i == across || j == up;
            // At 8 below the floor the ring ends 2 lower than the far ground, which AddFar lays at
            // 6 below.
            points[static_cast<size_t>(j * (across + 1) + i)] = Hx::Vec3(x, y, edge ? floor - 8.0f : z);
            wet[static_cast<size_t>(j * (across + 1) + i)] = water;
        }
    for (int j = 0; j < up; ++j)
        for (int i = 0; i < across; ++i)
        {
            // The corners run round the cell: a at the low corner, b next along x, c opposite a,
            // and d next along y.
            const size_t a = static_cast<size_t>(j * (across + 1) + i);
            const size_t b = a + 1;
            const size_t c = a + static_cast<size_t>(across + 1) + 1;
            const size_t d = a + static_cast<size_t>(across + 1);
            const float cx = areaMin.x + (i + 0.5f) * CellSize;
            const float cy = areaMin.y + (j + 0.5f) * CellSize;
            const RoadFootprint::Nearest nearest = road.Find(cx, cy);
            // A hole under every gap: a car that misses the landing falls on through.
            if (nearest.gap && nearest.edge < CellSize * 0.5f)
                continue;
            // One dry corner makes the whole cell land, so a shore is a land-coloured slope down
            // to the corners that lie at the floor.
            const bool water = wet[a] && wet[b] && wet[c] && wet[d];
            const float rise = (points[a].z + points[b].z + points[c].z + points[d].z) * 0.25f - floor;
            // Blends from the low to the high colour by the cell's mean height. With hills of 40,
            // a rise of 22 is halfway between 2 and 42 and gives an even mix.
            const float hill = SmoothStep(LandLift, LandLift + theme.hills, rise);
            const SceneryMesh::Colour land{theme.low.r + (theme.high.r - theme.low.r) * hill,
                                           theme.low.g + (theme.high.g - theme.low.g) * hill,
                                           theme.low.b + (theme.high.b - theme.low.b) * hill};
            // Texture coordinates are distances from the area's corner, so the pattern runs on
            // from cell to cell and across chunks.
            const float u0 = points[a].x - areaMin.x;
            const float v0 = points[a].y - areaMin.y;
            ChunkAt(cx, cy).AddQuad(points[a], points[b], points[c], points[d], water ? theme.water : land,
                                    water ? SceneryMesh::Water : SceneryMesh::Ground, u0, v0, u0 + CellSize,
                                    v0 + CellSize);
        }
}

// Walks a grid of places and drops those that fail a test: chance, road and plaza, water and
// border, then headroom. The draws come before the first test, so adding or moving one of them
// changes every later place.
void SceneryGenerator::AddBuildings()
{
    SceneryRandom random(static_cast<uint64_t>(seed) << 8 | 0x5C);
    float total = 0.0f;
    for (float weight : theme.weights)
        total += weight;
    for (float y = areaMin.y + theme.spacing * 0.5f; y < areaMax.y; y += theme.spacing)
        for (float x = areaMin.x + theme.spacing * 0.5f; x < areaMax.x; x += theme.spacing)
        {
            // Every place draws the same numbers whether or not it gets a building, so the
            // layout of one corner does not hang on another's.
            const float chance = random.Uniform(0.0f, 1.0f);
            // A shift of at most a quarter of the spacing each way leaves neighbouring places at
            // least half a spacing apart.
            const float jitterX = random.Uniform(-0.25f, 0.25f) * theme.spacing;
            const float jitterY = random.Uniform(-0.25f, 0.25f) * theme.spacing;
            float pick = random.Uniform(0.0f, total);
            const float turn = random.Uniform(0.0f, Pi);
            // Kinds draw different amounts of random numbers, so each building gets its own
            // generator and cannot shift the places after it.
            SceneryRandom shape(random.Next());
            // Groups buildings into dense and sparse districts by scaling the density from 0.4 up
            // to about 1.6. With density 0.5, the densest district fills about 0.8 of its places,
            // or 0.4 far from the road.
            const float cluster = 0.4f + 1.2f * Noise(x / 500.0f, y / 500.0f, 11);
            const float px = x + jitterX;
            const float py = y + jitterY;
            const RoadFootprint::Nearest nearest = road.Find(px, py);
            // Far from the road, where the far skyline stands behind them, they thin out.
            const float thinning = nearest.edge > 450.0f ? 0.5f : 1.0f;
            if (chance > theme.density * cluster * thinning)
                continue;
            // The largest kind reaches 30 from its centre (a crane's jib).
            if (nearest.edge < Clearance + 30.0f || InPlaza(px, py, 30.0f))
                continue;
            bool water = false;
            const float ground = GroundHeight(px, py, &water);
            const float border =
                std::min(std::min(px - areaMin.x, areaMax.x - px), std::min(py - areaMin.y, areaMax.y - py));
            if (water || border < 60.0f)
                continue;
            int kind = 0;
            // Takes each weight off the pick until the rest falls inside one. With weights 3 and 1
            // first, a pick of 3.5 passes the first and leaves 0.5, which is kind 1. Stopping at
            // the last kind keeps rounding from running off the end.
            while (kind < SceneryTheme::KindCount - 1 && pick >= theme.weights[kind])
                pick -= theme.weights[kind++];
            // Beside a raised road a building stays below it, so the road ahead stays in view.
            float cap = nearest.edge < 90.0f && !layout.street ? nearest.roadZ - 3.0f - ground : 1e9f;
            if (layout.lowHeight > 0.0f && px >= layout.lowMin.x && px <= layout.lowMax.x &&
                py >= layout.lowMin.y && py <= layout.lowMax.y)
                cap = std::min(cap, layout.lowHeight);
            // Kinds made of stacked parts take their fixed upper parts off the cap, so too little
            // headroom would leave nothing to build.
            if (cap < 6.0f)
                continue;
            AddBuilding(static_cast<SceneryTheme::Kind>(kind), Hx::Vec3(px, py, ground - 1.0f),
                        Hx::Vec3(std::cos(turn), std::sin(turn), 0.0f), cap, shape);
        }
}

// Builds one kind upwards from base, with along as its unit length direction. Each kind keeps its
// topmost part within heightCap, and some add nothing when the cap leaves too little room.
void SceneryGenerator::AddBuilding(SceneryTheme::Kind kind, const Hx::Vec3& base, const Hx::Vec3& along,
                                   float heightCap, SceneryRandom& random)
{
    SceneryMesh& mesh = ChunkAt(base.x, base.y);
    const Hx::Vec3 side(-along.y, along.x, 0.0f);
    const SceneryMesh::Colour wall = Shade(theme.walls[random.Below(3)], random.Uniform(0.85f, 1.1f));
    const SceneryMesh::Colour red{1.0f, 0.15f, 0.1f};
    const float u = random.Uniform(0.0f, 500.0f);
    switch (kind)
    {
    case SceneryTheme::Tower:
    {
        const float t = random.Uniform(0.0f, 1.0f);
        // Squaring t makes low towers common and tall ones rare. Between 20 and 100, a t of 0.5
        // gives 40 and not 60.
        const float height = std::min(heightCap, theme.lowest + (theme.tallest - theme.lowest) * t * t);
        const float length = random.Uniform(14.0f, 28.0f);
        const float width = random.Uniform(14.0f, 24.0f);
        mesh.AddBox(base, along, length, width, height, wall, SceneryMesh::Facade, theme.roof, u);
        if (height > 60.0f)
        {
            const float top = height * random.Uniform(0.12f, 0.22f);
            // The cap is the building's top, its beacon's too.
            if (height + top + 1.2f > heightCap)
                break;
            mesh.AddBox(base + Hx::Vec3(0.0f, 0.0f, height), along, length * 0.7f, width * 0.7f, top, wall,
                        SceneryMesh::Facade, theme.roof, u);
            mesh.AddBox(base + Hx::Vec3(0.0f, 0.0f, height + top), along, 1.2f, 1.2f, 1.2f, red,
                        SceneryMesh::Glow, red);
        }
        break;
    }
    case SceneryTheme::Shed:
        mesh.AddBox(base, along, random.Uniform(30.0f, 52.0f), random.Uniform(16.0f, 26.0f),
                    std::min(heightCap, random.Uniform(7.0f, 12.0f)), wall, SceneryMesh::Facade, theme.roof,
                    u);
        break;
    case SceneryTheme::Crane:
    {
        const SceneryMesh::Colour paint{0.85f, 0.58f, 0.12f};
        // The 6 held back is for what stands above the legs: the jib lies from 3 to 5 over them
        // and its lamp ends at 6.
        const float height = std::min(heightCap - 6.0f, random.Uniform(22.0f, 32.0f));
        if (height < 6.0f)
            break;
        for (float sx : {-5.0f, 5.0f})
            for (float sy : {-5.0f, 5.0f})
                mesh.AddBox(base + along * sx + side * sy, along, 1.2f, 1.2f, height, paint,
                            SceneryMesh::Plain, paint);
        mesh.AddBox(base + Hx::Vec3(0.0f, 0.0f, height), along, 13.0f, 12.0f, 4.0f, paint, SceneryMesh::Plain,
                    paint);
        // Centred 8 out and 44 long, the jib reaches 30 ahead and 14 behind. AddBuildings keeps
        // that 30 free, so a longer jib needs a wider clearance there.
        mesh.AddBox(base + along * 8.0f + Hx::Vec3(0.0f, 0.0f, height + 3.0f), along, 44.0f, 2.0f, 2.0f,
                    paint, SceneryMesh::Plain, paint);
        mesh.AddBox(base + along * 29.5f + Hx::Vec3(0.0f, 0.0f, height + 5.0f), along, 1.0f, 1.0f, 1.0f, red,
                    SceneryMesh::Glow, red);
        break;
    }
    case SceneryTheme::Stack:
    {
        const SceneryMesh::Colour paints[] = {
            {0.62f, 0.16f, 0.12f}, {0.14f, 0.3f, 0.55f}, {0.2f, 0.45f, 0.25f}, {0.8f, 0.5f, 0.14f}};
        const int columns = 1 + random.Below(4);
        for (int c = 0; c < columns; ++c)
        {
            // Rounding down keeps whole layers under the cap: at 6.5 there is room for 2, which
            // reach 5.2. Each column draws its own number of layers.
            const int layers = std::min(1 + random.Below(4), static_cast<int>(heightCap / 2.6f));
            for (int l = 0; l < layers; ++l)
                mesh.AddBox(base + side * (c * 2.6f) + Hx::Vec3(0.0f, 0.0f, l * 2.6f), along, 12.0f, 2.4f,
                            2.6f, paints[random.Below(4)], SceneryMesh::Plain, paints[random.Below(4)]);
        }
        break;
    }
    case SceneryTheme::Tank:
    {
        const SceneryMesh::Colour metal = Shade({0.7f, 0.7f, 0.68f}, random.Uniform(0.8f, 1.05f));
        mesh.AddPrism(base, random.Uniform(7.0f, 13.0f), std::min(heightCap, random.Uniform(8.0f, 16.0f)), 12,
                      metal, SceneryMesh::Plain, Shade(metal, 0.8f));
        break;
    }
    case SceneryTheme::Chimney:
    {
        const float height = std::min(heightCap, random.Uniform(40.0f, 75.0f));
        const float radius = random.Uniform(2.0f, 3.5f);
        mesh.AddPrism(base, radius, height, 8, wall, SceneryMesh::Plain, {0.08f, 0.07f, 0.07f});
        mesh.AddPrism(base + Hx::Vec3(0.0f, 0.0f, height - 4.0f), radius + 0.3f, 1.0f, 8, red,
                      SceneryMesh::Glow, red);
        break;
    }
    case SceneryTheme::Tree:
    {
        const SceneryMesh::Colour leaves = Shade({0.2f, 0.4f, 0.16f}, random.Uniform(0.75f, 1.15f));
        // The crown's tip is 3 above this height, so taking 3 off the cap keeps the whole tree
        // under it.
        const float height = std::min(heightCap - 3.0f, random.Uniform(6.0f, 11.0f));
        const float radius = random.Uniform(3.0f, 5.0f);
        if (height < 3.0f)
            break;
        mesh.AddPrism(base, 0.5f, 3.0f, 5, {0.3f, 0.22f, 0.14f}, SceneryMesh::Plain, {0.3f, 0.22f, 0.14f});
        const Hx::Vec3 apex = base + Hx::Vec3(0.0f, 0.0f, 3.0f + height);
        for (int i = 0; i < 7; ++i)
        {
            const float a0 = 2.0f * Pi * i / 7.0f;
            const float a1 = 2.0f * Pi * (i + 1) / 7.0f;
            // The crown starts half a unit below the trunk's top, so the two overlap and no gap
            // shows between them.
            const Hx::Vec3 foot = base + Hx::Vec3(0.0f, 0.0f, 2.5f);
            mesh.AddTriangle(foot + Hx::Vec3(std::cos(a0), std::sin(a0), 0.0f) * radius,
                             foot + Hx::Vec3(std::cos(a1), std::sin(a1), 0.0f) * radius, apex, leaves,
                             SceneryMesh::Plain, {0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f});
        }
        break;
    }
    case SceneryTheme::Mast:
    {
        // The lamp box on top is 2.5 high and comes out of the cap as well.
        const float height = std::min(heightCap - 2.5f, random.Uniform(22.0f, 34.0f));
        if (height < 3.0f)
            break;
        mesh.AddPrism(base, 0.6f, height, 6, {0.5f, 0.5f, 0.52f}, SceneryMesh::Plain, {0.5f, 0.5f, 0.52f});
        mesh.AddBox(base + Hx::Vec3(0.0f, 0.0f, height), along, 5.0f, 1.0f, 2.5f, theme.lamp,
                    SceneryMesh::Glow, {0.3f, 0.3f, 0.3f});
        break;
    }
    case SceneryTheme::KindCount:
        break;
    }
}

// Closes a block round the tunnel behind one mouth. The outward direction points from the tunnel
// onto the road, which is why the end's heading is passed in reversed. Only its level part counts,
// and a mouth without one gets no portal.
void SceneryGenerator::AddPortal(const Hx::Vec3& mouth, const Hx::Vec3& outward)
{
    Hx::Vec3 f(outward.x, outward.y, 0.0f);
    if (f.LengthSq() < 1e-6f)
        return;
    f = f.Normalize();
    const Hx::Vec3 r(f.y, -f.x, 0.0f);
    // The tunnel's shell reaches 7 to either side and from 1 below the road to 11 above it; the
    // block's face stands just behind the mouth with an opening of exactly that size.
    const float half = 17.0f;
    const float top = mouth.z + 18.0f;
    const float bottom = floor - 1.0f;
    // The extra 6 carries the block past the tunnel's far end: its back stands 47.4 behind the
    // mouth, while the tunnel ends at 41.
    const float depth = RoadFootprint::TunnelLength + 6.0f;
    const Hx::Vec3 face = mouth - f * 0.4f;
    const Hx::Vec3 back = face - f * depth;
    // Takes z as an absolute height by cancelling the plane's own, so panels line up whatever
    // height the mouth is at.
    auto at = [&](const Hx::Vec3& plane, float x, float z)
    { return plane + r * x + Hx::Vec3(0.0f, 0.0f, z - plane.z); };
    const SceneryMesh::Colour concrete = Shade(theme.walls[1], 0.9f);
    SceneryMesh& mesh = ChunkAt(mouth.x, mouth.y);
    const float roadBottom = mouth.z - 1.0f;
    const float roadTop = mouth.z + 11.0f;
    auto panel = [&](float x0, float x1, float z0, float z1)
    {
        mesh.AddQuad(at(face, x0, z0), at(face, x1, z0), at(face, x1, z1), at(face, x0, z1), concrete,
                     SceneryMesh::Plain, x0, z0, x1, z1);
    };
    // Four panels leave the opening free: one on each side at full height, one above and one
    // below. With the mouth at 20 and the floor at 0, the opening runs from 19 to 31 in a face
    // from -1 to 38.
    panel(-half, -7.0f, bottom, top);
    panel(7.0f, half, bottom, top);
    panel(-7.0f, 7.0f, roadTop, top);
    panel(-7.0f, 7.0f, bottom, roadBottom);
    for (float x : {-half, half})
        mesh.AddQuad(at(face, x, bottom), at(back, x, bottom), at(back, x, top), at(face, x, top), concrete,
                     SceneryMesh::Facade, 0.0f, 0.0f, depth, top - bottom);
    mesh.AddQuad(at(back, -half, bottom), at(back, half, bottom), at(back, half, top), at(back, -half, top),
                 concrete, SceneryMesh::Plain, 0.0f, 0.0f, 2 * half, top - bottom);
    mesh.AddQuad(at(face, -half, top), at(face, half, top), at(back, half, top), at(back, -half, top),
                 theme.roof, SceneryMesh::Plain, 0.0f, 0.0f, 2 * half, depth);
}

void SceneryGenerator::AddFar()
{
    // The last byte differs from the one in AddBuildings, so the two draw from different seeds and
    // changing one does not disturb the other.
    SceneryRandom random(static_cast<uint64_t>(seed) << 8 | 0xFA);
    const int count = 110;
    for (int i = 0; i < count; ++i)
    {
        // Each block moves at most 0.6 of a step within its own share of the circle, so blocks
        // keep their order and do not bunch up.
        const float angle = 2.0f * Pi * (i + random.Uniform(0.0f, 0.6f)) / count;
        const float radius = random.Uniform(1280.0f, 1480.0f);
        const float t = random.Uniform(0.0f, 1.0f);
        const float height = theme.farLowest + (theme.farTallest - theme.farLowest) * t * t;
        const Hx::Vec3 centre(std::cos(angle) * radius, std::sin(angle) * radius, floor - 6.0f);
        // The length runs along the circle, so each block turns a long or broad side to the
        // centre.
        const Hx::Vec3 along(-std::sin(angle), std::cos(angle), 0.0f);
        // The box starts 6 below the floor and gains only 4, so a height of 50 ends 48 above the
        // floor.
        far.AddBox(centre, along, random.Uniform(40.0f, 110.0f), random.Uniform(30.0f, 60.0f), height + 4.0f,
                   Shade(theme.far, random.Uniform(0.85f, 1.15f)), SceneryMesh::Facade,
                   Shade(theme.far, 0.8f), random.Uniform(0.0f, 500.0f));
    }
    // The ground under the far skyline, below the near ground wherever both lie.
    const int sectors = 48;
    for (int i = 0; i < sectors; ++i)
    {
        const float a0 = 2.0f * Pi * i / sectors;
        const float a1 = 2.0f * Pi * (i + 1) / sectors;
        auto ring = [&](float a, float radius)
        { return Hx::Vec3(std::cos(a) * radius, std::sin(a) * radius, floor - 6.0f); };
        // The ring from 900 to 1580 spans the skyline's whole depth: the outermost blocks are
        // centred at 1480 and reach 30 further. The 680 is the ring's width.
        far.AddQuad(ring(a0, 900.0f), ring(a1, 900.0f), ring(a1, 1580.0f), ring(a0, 1580.0f), theme.low,
                    SceneryMesh::Ground, 0.0f, 0.0f, 100.0f, 680.0f);
    }
}

} // namespace Vo
