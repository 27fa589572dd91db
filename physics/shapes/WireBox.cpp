#include "physics/shapes/WireBox.h"

#include "physics/narrowphase/BoxFeatures.h"

#include <initializer_list>

namespace Vo
{

void DrawWireBox(Hx::IDebugDraw& draw, const Hx::Vec3& centre, const Hx::Mtx33& axes, const Hx::Vec3& half)
{
    Hx::Vec3 corners[8];
    for (int k = 0; k < 8; ++k)
        corners[k] = centre + axes * (BoxCornerSigns[k] * half);
    // Corners whose numbers differ in one bit share an edge.
    for (int k = 0; k < 8; ++k)
        for (const int bit : {1, 2, 4})
            if (!(k & bit))
                draw.VDrawLine(corners[k], corners[k | bit]);
}

} // namespace Vo
