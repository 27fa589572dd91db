#pragma once

namespace Vo
{

// One glyph of a bitmap font in fractions of its page, so that one page width is one unit of
// laid-out text.
struct FontGlyph
{
    float uLeft = 0.0f;
    float uRight = 0.0f;
    float vTop = 0.0f;
    float vBottom = 0.0f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float xAdvance = 0.0f;
};

} // namespace Vo
