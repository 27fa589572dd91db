#include "hexmoor/data/XmlEscape.h"

#include "hexmoor/data/XmlCharacter.h"

#include <cstring>

namespace Hx
{

namespace
{

void AppendNumber(std::string& out, unsigned number)
{
    out += "&#";
    out += std::to_string(number);
    out += ';';
}

// Appends the multi-byte sequence at `at` when it lies whole inside the text; otherwise its
// lead byte alone as a character number. Returns the bytes consumed.
size_t AppendSequence(std::string& out, std::string_view text, size_t at, size_t length)
{
    if (at + length <= text.size() && std::memchr(text.data() + at, 0, length) == nullptr)
    {
        out.append(text, at, length);
        return length;
    }
    AppendNumber(out, static_cast<unsigned char>(text[at]));
    return 1;
}

bool AppendEntity(std::string& out, char c)
{
    switch (c)
    {
    case '&':
        out += "&amp;";
        return true;
    case '<':
        out += "&lt;";
        return true;
    case '>':
        out += "&gt;";
        return true;
    case '"':
        out += "&quot;";
        return true;
    case 0:
        out += "&#0;";
        return true;
    default:
        return false;
    }
}

// A UTF-8 byte-order mark (and its two neighbours) that TinyXML skips as white space at the
// start of element text; as a character number it survives.
unsigned LeadingMarkAt(std::string_view text)
{
    if (text.size() < 3 || static_cast<unsigned char>(text[0]) != 0xEF)
        return 0;
    const unsigned char second = static_cast<unsigned char>(text[1]);
    const unsigned char third = static_cast<unsigned char>(text[2]);
    if (second == 0xBB && third == 0xBF)
        return 0xFEFF;
    if (second == 0xBF && (third == 0xBE || third == 0xBF))
        return third == 0xBE ? 0xFFFE : 0xFFFF;
    return 0;
}

} // namespace

std::string EscapeXmlAttribute(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        const size_t length = XmlCharacter::SequenceLength(static_cast<unsigned char>(c));
        if (length > 1)
            i += AppendSequence(out, text, i, length);
        else
        {
            if (c == '\t' || c == '\n' || c == '\r')
                AppendNumber(out, static_cast<unsigned char>(c));
            else if (!AppendEntity(out, c))
                out += c;
            ++i;
        }
    }
    return out;
}

std::string EscapeXmlText(std::string_view text)
{
    bool allBlank = true;
    for (char c : text)
        allBlank = allBlank && XmlCharacter::IsBlank(c);
    if (text.empty())
        return {};
    if (allBlank)
        return "<![CDATA[" + std::string(text) + "]]>";

    std::string out;
    out.reserve(text.size() + 8);
    size_t i = 0;
    if (const unsigned mark = LeadingMarkAt(text))
    {
        AppendNumber(out, mark);
        i = 3;
    }
    // A raw blank comes back only as one blank between two other characters.
    bool lastWasRawBlank = false;
    while (i < text.size())
    {
        const char c = text[i];
        const size_t length = XmlCharacter::SequenceLength(static_cast<unsigned char>(c));
        if (length > 1)
        {
            i += AppendSequence(out, text, i, length);
            lastWasRawBlank = false;
            continue;
        }
        if (XmlCharacter::IsBlank(c))
        {
            const bool raw = c == ' ' && i > 0 && i + 1 < text.size() && !lastWasRawBlank;
            if (raw)
                out += ' ';
            else
                AppendNumber(out, static_cast<unsigned char>(c));
            lastWasRawBlank = raw;
        }
        else
        {
            if (!AppendEntity(out, c))
                out += c;
            lastWasRawBlank = false;
        }
        ++i;
    }
    return out;
}

bool IsXmlName(std::string_view text)
{
    // TinyXML skips a byte-order mark where a name may begin, taking it off the name.
    if (text.empty() || !XmlCharacter::IsNameStart(static_cast<unsigned char>(text[0])) ||
        LeadingMarkAt(text))
        return false;
    for (char c : text)
        if (!XmlCharacter::IsNamePart(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string MakeXmlName(std::string_view text)
{
    if (text.empty())
        return "_";
    std::string name(text);
    if (!XmlCharacter::IsNameStart(static_cast<unsigned char>(name[0])) || LeadingMarkAt(name))
        name[0] = '_';
    for (char& c : name)
        if (!XmlCharacter::IsNamePart(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace Hx
