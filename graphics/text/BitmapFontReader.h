#pragma once
#include "graphics/text/BitmapFont.h"

#include <cstddef>
#include <string>

namespace Vo
{

// Reads the text description of a bitmap font. The file is outside input: the counts, the
// page and every glyph rectangle are checked against the file and the page size, and the
// glyph range is the glyphs actually read.
class BitmapFontReader
{
public:
    // Fills `font` (emptied first); false with the reason in `fault` when the file cannot be
    // used, and the font is then left empty.
    static bool Read(const char* text, size_t size, BitmapFont& font, std::string& fault);
    // False when the page name could leave the textures folder.
    static bool IsPlainFileName(const std::string& name);
};

} // namespace Vo
