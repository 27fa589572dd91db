#pragma once
#include <cstddef>

namespace Hx
{

// How TinyXML sorts the bytes of a text. The writer and the nesting check must both see a
// text exactly as TinyXML will, so they ask here. TinyXML asks the C library's isspace,
// isalpha and isalnum; the process never leaves the "C" locale, whose classes these are,
// written out so that the nesting check's walk over a large file costs no library calls.
class XmlCharacter
{
public:
    // The number of bytes that TinyXML takes as one character, by the first byte.
    static size_t SequenceLength(unsigned char lead)
    {
        if (lead >= 0xC2 && lead <= 0xDF)
            return 2;
        if (lead >= 0xE0 && lead <= 0xEF)
            return 3;
        if (lead >= 0xF0 && lead <= 0xF4)
            return 4;
        return 1;
    }
    // White space as TinyXML skips and condenses it: blank, tab, line feed, vertical tab,
    // form feed and carriage return.
    static bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    // Whether a tag or attribute name may begin with the byte; TinyXML takes every byte from
    // 127 up for a letter.
    static bool IsNameStart(unsigned char c) { return c >= 127 || IsLetter(c) || c == '_'; }
    static bool IsNamePart(unsigned char c)
    {
        return c >= 127 || IsLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' ||
               c == ':';
    }

private:
    static bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
};

} // namespace Hx
