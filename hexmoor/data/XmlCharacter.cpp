/*
 * Sorts bytes for the XML code: sequence length by lead byte, blanks, and name characters.
 */
#include "hexmoor/data/XmlCharacter.h"

#include <cctype>

namespace Hx
{

size_t XmlCharacter::SequenceLength(unsigned char lead)
{
    // 0xC0 and 0xC1 could only start overlong forms, so they count as single bytes, as stray
    // continuation bytes do.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

bool XmlCharacter::IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r';
}

bool XmlCharacter::IsNameStart(unsigned char c)
{
    return c >= 127 || std::isalpha(c) || c == '_';
}

bool XmlCharacter::IsNamePart(unsigned char c)
{
    return c >= 127 || std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':';
}

} // namespace Hx
