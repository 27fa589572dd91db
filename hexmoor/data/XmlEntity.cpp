/*
 * Turns the sequence at an '&' into its character and tells the caller where the text goes on.
 * Character numbers are tried first, then the named entities; an '&' that fits neither is stepped
 * over. A null `out` moves the pointer just the same, so a text can be checked without being kept,
 * and a failed read appends nothing.
 */
#include "hexmoor/data/XmlEntity.h"

#include <cstddef>
#include <cstring>

namespace Hx
{

namespace
{

// Each following byte carries six bits: 0xE9 gives 0xC3 0xA9. A code of 0x200000 or more appends
// nothing.
void AppendUtf32(std::string& out, unsigned long code)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x200000)
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

const char* XmlEntity::Read(const char* p, bool utf8, std::string* out)
{
    // A text that ends right after "&#" goes on to the named entities, matches none and loses only
    // its '&'.
    if (p[1] == '#' && p[2])
    {
        unsigned long code = 0;
        unsigned multiplier = 1;
        const char* q = nullptr;
        ptrdiff_t delta = 0;
        if (p[2] == 'x')
        {
            if (!p[3])
                return nullptr;
            q = std::strchr(p + 3, ';');
            if (!q)
                return nullptr;
            // Taken before `q` walks back, as the return value needs the place of the ';'.
            delta = q - p;
            // The last digit comes first, so the weight grows by 16 a step: "&#x41;" adds 1, then
            // 4 * 16, giving 65. The 'x' at p[2] ends the walk at the latest; "&#x;" has no digits
            // and gives 0.
            for (--q; *q != 'x'; --q)
            {
                unsigned digit = 0;
                if (*q >= '0' && *q <= '9')
                    digit = static_cast<unsigned>(*q - '0');
                else if (*q >= 'a' && *q <= 'f')
                    digit = static_cast<unsigned>(*q - 'a' + 10);
                else if (*q >= 'A' && *q <= 'F')
                    digit = static_cast<unsigned>(*q - 'A' + 10);
                else
                    return nullptr;
                code += multiplier * digit;
                multiplier *= 16;
            }
        }
        else
        {
            q = std::strchr(p + 2, ';');
            if (!q)
                return nullptr;
            delta = q - p;
            // The '#' at p[1] bounds this walk. An upper-case 'X' lands here too and fails as no
            // digit.
            for (--q; *q != '#'; --q)
            {
                if (*q < '0' || *q > '9')
                    return nullptr;
                code += multiplier * static_cast<unsigned>(*q - '0');
                multiplier *= 10;
            }
        }
        if (out)
        {
            if (utf8)
                AppendUtf32(*out, code);
            else
                *out += static_cast<char>(code);
        }
        return p + delta + 1;
    }
    static const struct
    {
        const char* text;
        size_t length;
        char letter;
    } entities[] = {
        {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''}};
    // Compared in line, stopping at the text's end: entities are short and a call costs more.
    const auto startsWith = [p](const char* text)
    {
        for (const char* q = p; *text; ++q, ++text)
            if (*q != *text)
                return false;
        return true;
    };
    // The letter after '&' rules out most entries cheaply; "&amp;" and "&apos;" share theirs, so
    // the full comparison decides.
    for (const auto& entity : entities)
        if (p[1] == entity.text[1] && startsWith(entity.text))
        {
            if (out)
                *out += entity.letter;
            return p + entity.length;
        }
    // An '&' that starts no entity is dropped.
    return p + 1;
}

} // namespace Hx
