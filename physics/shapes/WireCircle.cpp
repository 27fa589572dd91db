#include "physics/shapes/WireCircle.h"

#include <cmath>

namespace Vo
{

void DrawWireCircle(Hx::IDebugDraw& draw, const Hx::Vec3& centre, const Hx::Vec3& u, const Hx::Vec3& v)
{
    // cos and sin of the twelve angles, exact at the quarter turns.
    constexpr float H = 0.8660254f;
    constexpr float Cos[12] = {1, H, 0.5f, 0, -0.5f, -H, -1, -H, -0.5f, 0, 0.5f, H};
    constexpr float Sin[12] = {0, 0.5f, H, 1, H, 0.5f, 0, -0.5f, -H, -1, -H, -0.5f};
    for (int k = 0; k < 12; ++k)
    {
        const int next = (k + 1) % 12;
        draw.VDrawLine(centre + v * Cos[k] + u * Sin[k], centre + v * Cos[next] + u * Sin[next]);
    }
}

} // namespace Vo
