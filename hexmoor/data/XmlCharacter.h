#pragma once
#include <cstddef>

namespace Hx
{

// How TinyXML sorts the bytes of a text. The writer and the nesting check must both see a
// text exactly as TinyXML will, so they ask here.
class XmlCharacter
{
public:
    // The number of bytes that TinyXML takes as one character, by the first byte.
    static size_t SequenceLength(unsigned char lead);
    // White space as TinyXML skips and condenses it.
    static bool IsBlank(char c);
    // Whether a tag or attribute name may begin with the byte; TinyXML takes every byte from
    // 127 up for a letter.
    static bool IsNameStart(unsigned char c);
    static bool IsNamePart(unsigned char c);
};

} // namespace Hx
