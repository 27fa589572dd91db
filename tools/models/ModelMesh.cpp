/*
 * Builds closed solids out of cross-sections and appends them as loose triangles, three corners
 * each. AddSolid turns a box, loft or lathe into a list of rings with their positions along an
 * axis, and Loft stitches neighbouring rings together and caps both ends. AddSolid then mirrors
 * the triangles if asked, turns them to face outward, projects texture coordinates where the shape
 * needs it and works out normals and tangents. Projection waits until the end because it needs the
 * extent of the finished solid. Each Add leaves the corners of earlier shapes in place.
 */
#include "tools/models/ModelMesh.h"

#include "tools/models/ModelSource.h"

#include <algorithm>
#include <cmath>

namespace Vo
{

namespace
{

constexpr float Pi = 3.14159265358979f;
// Projected coordinates keep this far inside their band, so that filtering and the smaller
// mipmaps do not reach the neighbouring picture.
constexpr float BandMargin = 0.06f;
constexpr float EdgeMargin = 0.02f;

// The two axes across `axis`, in the order a section's points name them.
std::array<int, 2> Across(int axis)
{
    // For x and z the two axes and the shape's axis form a right-handed set; for y they form a
    // left-handed one. Side faces along y therefore come out wound the other way, which AddSolid's
    // volume test puts right.
    switch (axis)
    {
    case 0:
        return {1, 2};
    case 2:
        return {0, 1};
    default:
        return {0, 2};
    }
}

float& At(Hx::Vec3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

float At(const Hx::Vec3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Squeezes v from 0 to 1 into one band, less its margins. With four bands, band 1 covers 0.25 to
// 0.5: v = 0 gives 1.06 / 4 = 0.265, v = 0.5 gives 0.375 and v = 1 gives 1.94 / 4 = 0.485.
float BandV(int band, float v)
{
    return (static_cast<float>(band) + BandMargin + (1.0f - 2.0f * BandMargin) * std::clamp(v, 0.0f, 1.0f)) /
           static_cast<float>(ModelSource::Bands);
}

} // namespace

void ModelMesh::Add(const ModelShape& shape)
{
    AddSolid(shape, false);
    if (shape.mirror)
        AddSolid(shape, true);
}

// `at` and `point` are offsets from the shape's centre, so a shape whose rings hold absolute
// coordinates must come with its centre at zero.
Hx::Vec3 ModelMesh::Place(const ModelShape& shape, float at, const std::array<float, 2>& point) const
{
    const std::array<int, 2> across = Across(shape.axis);
    Hx::Vec3 p(shape.centre[0], shape.centre[1], shape.centre[2]);
    At(p, shape.axis) += at;
    At(p, across[0]) += point[0];
    At(p, across[1]) += point[1];
    return p;
}

// Four points without a chamfer, eight with one, counter-clockwise in the (a, b) plane. Loft pairs
// points by index, so all rings of one solid need the same number, which holds as long as they
// agree on whether there is a chamfer.
ModelMesh::Ring ModelMesh::Rectangle(float halfA, float halfB, float chamfer)
{
    if (chamfer <= 0.0f)
        return {{halfA, -halfB}, {halfA, halfB}, {-halfA, halfB}, {-halfA, -halfB}};
    return {{halfA, -halfB + chamfer},  {halfA, halfB - chamfer},  {halfA - chamfer, halfB},
            {-halfA + chamfer, halfB},  {-halfA, halfB - chamfer}, {-halfA, -halfB + chamfer},
            {-halfA + chamfer, -halfB}, {halfA - chamfer, -halfB}};
}

// Starts at the same corner and runs the same way round as Rectangle. With a bevel each corner
// gives two points, one `bevel` along the slanted side and one `bevel` along the flat edge.
ModelMesh::Ring ModelMesh::Trapezoid(const ModelSection& s, float bevel)
{
    const float c = s.centre;
    if (bevel <= 0.0f)
        return {{c + s.bottomHalf, s.bottom},
                {c + s.topHalf, s.top},
                {c - s.topHalf, s.top},
                {c - s.bottomHalf, s.bottom}};
    // Along the slanted side from the bottom corner to the top one.
    const float dx = s.topHalf - s.bottomHalf;
    const float dz = s.top - s.bottom;
    // With half widths 1 below and 0.7 above and a height of 0.4, dx is -0.3, the length 0.5, and
    // a bevel of 0.1 steps (-0.06, 0.08): the bottom corner becomes (0.94, 0.08) and (0.9, 0).
    // ModelSource::CloseShape refuses bevelled sections without height, which keeps the length
    // above zero.
    const float length = std::sqrt(dx * dx + dz * dz);
    const float sx = dx / length * bevel;
    const float sz = dz / length * bevel;
    return {{c + s.bottomHalf + sx, s.bottom + sz}, {c + s.topHalf - sx, s.top - sz},
            {c + s.topHalf - bevel, s.top},         {c - s.topHalf + bevel, s.top},
            {c - s.topHalf + sx, s.top - sz},       {c - s.bottomHalf - sx, s.bottom + sz},
            {c - s.bottomHalf + bevel, s.bottom},   {c + s.bottomHalf - bevel, s.bottom}};
}

void ModelMesh::Loft(const ModelShape& shape, const std::vector<float>& at, const std::vector<Ring>& rings,
                     std::vector<Triangle>& out) const
{
    const size_t points = rings.front().size();
    const bool lathe = shape.kind == ModelShape::Lathe;
    // A lathe's side reads its band along the profile's length.
    std::vector<float> along(rings.size(), 0.0f);
    for (size_t i = 1; i < rings.size(); ++i)
    {
        const float da = at[i] - at[i - 1];
        // Point 0 of a lathe's ring lies at angle 0, so its first coordinate is the radius. From
        // radius 0 to radius 4 over 3 along the axis, the profile grows by 5.
        const float dr = rings[i][0][0] - rings[i - 1][0][0];
        along[i] = along[i - 1] + std::sqrt(da * da + dr * dr);
    }
    const float length = std::max(along.back(), 1e-6f);
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (size_t j = 0; j < points; ++j)
        {
            // The point index wraps round to close the ring, but u1 uses j + 1 unwrapped: with 8
            // sides the last face runs from 0.875 to 1 instead of back to 0.
            const size_t k = (j + 1) % points;
            const Hx::Vec3 a = Place(shape, at[i], rings[i][j]);
            const Hx::Vec3 b = Place(shape, at[i], rings[i][k]);
            const Hx::Vec3 c = Place(shape, at[i + 1], rings[i + 1][k]);
            const Hx::Vec3 d = Place(shape, at[i + 1], rings[i + 1][j]);
            const float u0 = static_cast<float>(j) / static_cast<float>(points);
            const float u1 = static_cast<float>(j + 1) / static_cast<float>(points);
            const float v0 = BandV(shape.band, along[i] / length);
            const float v1 = BandV(shape.band, along[i + 1] / length);
            out.push_back({{a, b, c}, {u0, u1, u1}, {v0, v0, v1}, !lathe});
            out.push_back({{a, c, d}, {u0, u1, u0}, {v0, v1, v1}, !lathe});
        }
    // The end caps, fanned from their middle.
    for (const size_t i : {size_t(0), rings.size() - 1})
    {
        std::array<float, 2> middle = {0.0f, 0.0f};
        float reach = 1e-6f;
        for (const std::array<float, 2>& p : rings[i])
        {
            middle[0] += p[0] / static_cast<float>(points);
            middle[1] += p[1] / static_cast<float>(points);
        }
        // The furthest point sets the scale, so cap coordinates stay within 0 to 1 before the band
        // is applied. The tiny starting value avoids 0 / 0 when a ring has shrunk to a point.
        for (const std::array<float, 2>& p : rings[i])
            reach = std::max(reach, std::hypot(p[0] - middle[0], p[1] - middle[1]));
        const Hx::Vec3 m = Place(shape, at[i], middle);
        auto capU = [&](const std::array<float, 2>& p) { return 0.5f + 0.5f * (p[0] - middle[0]) / reach; };
        auto capV = [&](const std::array<float, 2>& p)
        { return BandV(shape.capBand, 0.5f + 0.5f * (p[1] - middle[1]) / reach); };
        for (size_t j = 0; j < points; ++j)
        {
            // The first cap runs against the side faces' order along its ring, the last with it,
            // so that each edge is crossed both ways and the solid closes.
            const bool first = i == 0;
            const std::array<float, 2>& p = rings[i][first ? (j + 1) % points : j];
            const std::array<float, 2>& q = rings[i][first ? j : (j + 1) % points];
            out.push_back({{m, Place(shape, at[i], p), Place(shape, at[i], q)},
                           {0.5f, capU(p), capU(q)},
                           {BandV(shape.capBand, 0.5f), capV(p), capV(q)},
                           !lathe});
        }
    }
}

void ModelMesh::AddSolid(const ModelShape& shape, bool mirrored)
{
    std::vector<float> at;
    std::vector<Ring> rings;
    switch (shape.kind)
    {
    case ModelShape::Box:
    {
        const float b = shape.bevel;
        const float hx = shape.half[0];
        const float hy = shape.half[1];
        const float hz = shape.half[2];
        if (b > 0.0f)
        {
            // With a half extent of 1 and a bevel of 0.1 the rings sit at -1, -0.9, 0.9 and 1, and
            // the outer two are 0.1 smaller on each side, which slopes the end edges at 45
            // degrees. Their small chamfer also keeps them at eight points like the inner rings.
            at = {-hy, -hy + b, hy - b, hy};
            rings = {Rectangle(hx - b, hz - b, 0.4f * b), Rectangle(hx, hz, b), Rectangle(hx, hz, b),
                     Rectangle(hx - b, hz - b, 0.4f * b)};
        }
        else
        {
            at = {-hy, hy};
            rings = {Rectangle(hx, hz, 0.0f), Rectangle(hx, hz, 0.0f)};
        }
        break;
    }
    case ModelShape::Loft:
        for (const ModelSection& section : shape.sections)
        {
            at.push_back(section.at);
            rings.push_back(Trapezoid(section, shape.bevel));
        }
        break;
    case ModelShape::Lathe:
        for (const ModelRing& ring : shape.rings)
        {
            at.push_back(ring.at);
            Ring circle;
            for (int j = 0; j < shape.sides; ++j)
            {
                const float angle = 2.0f * Pi * static_cast<float>(j) / static_cast<float>(shape.sides);
                circle.push_back({ring.radius * std::cos(angle), ring.radius * std::sin(angle)});
            }
            rings.push_back(circle);
        }
        break;
    }
    // A box is a loft along y about its centre.
    ModelShape placed = shape;
    // Place adds the centre to each point. A loft's sections already hold the model's own
    // coordinates, so its centre is cleared.
    if (shape.kind == ModelShape::Box)
        placed.axis = 1;
    else if (shape.kind == ModelShape::Loft)
        std::fill(placed.centre, placed.centre + 3, 0.0f);

    std::vector<Triangle> triangles;
    Loft(placed, at, rings, triangles);
    if (mirrored)
        for (Triangle& t : triangles)
            for (Hx::Vec3& p : t.position)
                p.x = -p.x;

    // Faces point outward when the solid's signed volume is positive.
    float volume = 0.0f;
    Hx::Vec3 low(1e30f, 1e30f, 1e30f);
    Hx::Vec3 high(-1e30f, -1e30f, -1e30f);
    for (const Triangle& t : triangles)
    {
        // Each term is six times the signed volume of the tetrahedron from the origin to the
        // triangle. Only the sum's sign is used, and because the solid is closed it does not
        // depend on where the solid stands. Mirroring flips it, as does listing sections from high
        // to low.
        volume += t.position[0].Dot(t.position[1].Cross(t.position[2]));
        for (const Hx::Vec3& p : t.position)
        {
            low = Hx::Vec3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Hx::Vec3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    }
    const Hx::Vec3 size(std::max(high.x - low.x, 1e-6f), std::max(high.y - low.y, 1e-6f),
                        std::max(high.z - low.z, 1e-6f));

    for (Triangle& t : triangles)
    {
        if (volume < 0.0f)
        {
            // Swapping two corners reverses the winding; u and v go with them so that each corner
            // keeps its own texture coordinates.
            std::swap(t.position[1], t.position[2]);
            std::swap(t.u[1], t.u[2]);
            std::swap(t.v[1], t.v[2]);
        }
        const Hx::Vec3 e1 = t.position[1] - t.position[0];
        const Hx::Vec3 e2 = t.position[2] - t.position[0];
        Hx::Vec3 normal = e1.Cross(e2);
        // Triangles without area, such as those at a lathe ring of radius 0, have no normal and
        // are left out. Their neighbours still close the solid.
        if (normal.Length() < 1e-10f)
            continue;
        normal.NormalizeThis();
        if (t.projected)
        {
            // Seen along the axis the face turns to: from the side (y, z), from above (y, x),
            // from the front (x, z).
            const float ax = std::fabs(normal.x);
            const float ay = std::fabs(normal.y);
            const float az = std::fabs(normal.z);
            // A tie goes to x first, then to z, so a 45 degree slope between top and side has a
            // fixed choice.
            const int facing = ax >= ay && ax >= az ? 0 : az >= ay ? 2 : 1;
            const int uAxis = facing == 1 ? 0 : 1;
            const int vAxis = facing == 2 ? 0 : 2;
            for (int i = 0; i < 3; ++i)
            {
                const Hx::Vec3& p = t.position[i];
                // On a solid that reaches from y = -1 to 1, a point at y = 0.5 lies 0.75 across
                // and gets u = 0.02 + 0.96 * 0.75 = 0.74.
                t.u[i] = EdgeMargin +
                         (1.0f - 2.0f * EdgeMargin) * (At(p, uAxis) - At(low, uAxis)) / At(size, uAxis);
                t.v[i] = BandV(shape.band, (At(p, vAxis) - At(low, vAxis)) / At(size, vAxis));
            }
        }
        Hx::RawMeshCorner corner[3];
        for (int i = 0; i < 3; ++i)
        {
            corner[i].position = t.position[i];
            corner[i].normal = normal;
            corner[i].color = shape.color;
            corner[i].u = t.u[i];
            corner[i].v = t.v[i];
            corner[i].group = shape.group;
        }
        // The tangent frame follows the texture's u and v across the face.
        const float du1 = t.u[1] - t.u[0];
        const float dv1 = t.v[1] - t.v[0];
        const float du2 = t.u[2] - t.u[0];
        const float dv2 = t.v[2] - t.v[0];
        const float r = du1 * dv2 - du2 * dv1;
        // `r` is the determinant of the texture edges. Near zero the texture has no area on this
        // face and gives no direction, so the first edge, which at least lies in the face, stands
        // in.
        Hx::Vec3 tangent = std::fabs(r) > 1e-12f ? (e1 * dv2 - e2 * dv1) / r : e1;
        if (tangent.Length() > 0.0f)
            tangent.NormalizeThis();
        const Hx::Vec3 binormal = normal.Cross(tangent);
        for (Hx::RawMeshCorner& c : corner)
        {
            c.tangent = tangent;
            c.binormal = binormal;
            corners.push_back(c);
        }
    }
}

} // namespace Vo
