// Bytes as a bitmap-font description (font files are outside input): read, and when the
// reader takes them, a text with every character, escape and new line laid out in the font.
// Nothing may crash, hang or read outside the glyphs the file gave.
#include "graphics/components/Text.h"
#include "graphics/text/BitmapFontReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vo::BitmapFont font;
    std::string fault;
    if (!Vo::BitmapFontReader::Read(reinterpret_cast<const char*>(data), size, font, fault))
        return 0;
    Text text;
    for (int code = 1; code < 256; ++code)
        text.text += static_cast<char>(code);
    text.text += "%A%LT%RS%Q%";
    text.letterGap = 1.0f;
    text.lineGap = 1.0f;
    text.wordGap = 0.1f;
    text.wrapFlag = true;
    text.wrapValue = 0.5f;
    text.LayoutWith(font);
    return 0;
}
