#pragma once
#include "graphics/resources/RawMeshCorner.h"
#include "hexmoor/math/Vec3.h"
#include "tools/models/ModelShape.h"

#include <array>
#include <vector>

namespace Vo
{

// Turns shapes into the triangles of a raw mesh: every shape a closed solid whose faces point
// outward, in its group and colour, its texture coordinates inside its band of the texture.
// Boxes and lofts are mapped by projection along the axis their face turns to, across the
// shape's own extent, so that a band's picture spreads over the whole shape; a lathe's side
// reads its band around (u) and along its profile (v), its end caps their band flat.
class ModelMesh
{
public:
    void Add(const ModelShape& shape);

    const std::vector<Hx::RawMeshCorner>& GetCorners() const { return corners; }

private:
    using Ring = std::vector<std::array<float, 2>>;

    struct Triangle
    {
        Hx::Vec3 position[3];
        float u[3];
        float v[3];
        // Mapped by projection once the shape's extent is known.
        bool projected;
    };

    void AddSolid(const ModelShape& shape, bool mirrored);
    void Loft(const ModelShape& shape, const std::vector<float>& at, const std::vector<Ring>& rings,
              std::vector<Triangle>& out) const;
    static Ring Trapezoid(const ModelSection& section, float bevel);
    static Ring Rectangle(float halfA, float halfB, float chamfer);
    Hx::Vec3 Place(const ModelShape& shape, float at, const std::array<float, 2>& point) const;

    std::vector<Hx::RawMeshCorner> corners;
};

} // namespace Vo
