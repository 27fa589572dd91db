#pragma once

namespace Vo
{

// One corner of a glyph quad, in the "p3u2" layout: position, then page coordinates.
struct TextVertex
{
    float x, y, z, u, v;
};

} // namespace Vo
