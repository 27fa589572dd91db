#include "graphics/DebugDrawLists.h"

namespace Vo
{

namespace
{

uint32_t ToByte(float component)
{
    const float scaled = component * 255.0f;
    // Not-a-number fails both tests and comes out as 0.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint32_t>(scaled);
}

} // namespace

uint32_t DebugDrawLists::PackColor(const Hx::Vec3& rgb)
{
    return 0xFF000000u | ToByte(rgb.x) << 16 | ToByte(rgb.y) << 8 | ToByte(rgb.z);
}

void DebugDrawLists::VDrawLine(const Hx::Vec3& from, const Hx::Vec3& to)
{
    lineVertices.push_back({from, lineColor});
    lineVertices.push_back({to, lineColor});
}

void DebugDrawLists::Clear()
{
    lineVertices.clear();
    points.clear();
}

} // namespace Vo
