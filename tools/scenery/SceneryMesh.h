#pragma once
#include "graphics/resources/RawMeshCorner.h"
#include "hexmoor/math/Vec3.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vo
{

// The triangles of one piece of scenery, each corner with its colour and texture coordinate.
// The colour's alpha tells the scenery effect how to finish the surface (see Finish).
class SceneryMesh
{
public:
    // Kept in the vertex colour's alpha; scenery.fx reads it back.
    enum Finish : uint8_t
    {
        Glow = 0,     // lit by itself: lamps, beacons
        Ground = 64,  // mottled by the ground's grain, u v in metres across the ground
        Facade = 128, // walls with rows of windows, u along the wall, v up it, in metres
        Water = 192,  // ripples, u v in metres across the water
        Plain = 255,  // lit as it is
    };

    struct Colour
    {
        float r, g, b;
    };

    void AddTriangle(const Hx::Vec3& a, const Hx::Vec3& b, const Hx::Vec3& c, Colour colour, Finish finish,
                     const float (&uv)[6]);
    // A quad a b c d in order round its edge, with the texture coordinates of a and c (b takes
    // c's u and a's v).
    void AddQuad(const Hx::Vec3& a, const Hx::Vec3& b, const Hx::Vec3& c, const Hx::Vec3& d, Colour colour,
                 Finish finish, float u0, float v0, float u1, float v1);
    // A box standing on `base` with its sides along `along` and its cross axis (both level),
    // `length` by `width` by `height`: four walls in `finish` (u runs round the walls from
    // `uStart`), a roof in `roof` colour, no floor.
    void AddBox(const Hx::Vec3& base, const Hx::Vec3& along, float length, float width, float height,
                Colour walls, Finish finish, Colour roof, float uStart = 0.0f);

    // An upright prism of `sides` round `base`, its walls in `finish` and its top in `top`.
    void AddPrism(const Hx::Vec3& base, float radius, float height, int sides, Colour walls, Finish finish,
                  Colour top);

    bool IsEmpty() const { return corners.empty(); }
    size_t TriangleCount() const { return corners.size() / 3; }
    const std::vector<Hx::RawMeshCorner>& GetCorners() const { return corners; }
    Hx::Vec3 GetMin() const { return minimum; }
    Hx::Vec3 GetMax() const { return maximum; }

    // Writes the raw mesh file (what build_meshes makes of an OBJ source) with every corner
    // moved by -origin; false, with the reason, when it cannot be written.
    bool WriteRaw(const std::string& path, const Hx::Vec3& origin, std::string& error) const;

private:
    std::vector<Hx::RawMeshCorner> corners;
    Hx::Vec3 minimum;
    Hx::Vec3 maximum;
};

} // namespace Vo
