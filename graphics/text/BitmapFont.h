#pragma once
#include "graphics/text/FontGlyph.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vo
{

// A font of one texture page: glyph i is the character first + i, up to last.
struct BitmapFont
{
    // Null outside [first, last].
    const FontGlyph* Find(unsigned code) const
    {
        if (glyphs.empty() || code < first || code > last)
            return nullptr;
        return &glyphs[code - first];
    }
    // A font without glyphs or page height draws nothing.
    bool IsEmpty() const { return glyphs.empty() || scaleH == 0 || scaleW == 0; }

    std::string page;
    uint16_t scaleW = 0;
    uint16_t scaleH = 0;
    uint8_t lineHeight = 0;
    uint8_t first = 0;
    uint8_t last = 0;
    std::vector<FontGlyph> glyphs;
};

} // namespace Vo
