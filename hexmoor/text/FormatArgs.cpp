#include "hexmoor/text/FormatArgs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Hx
{
namespace
{

char sharedBuffer[FormatArgs::BufferSize];

// The argument class of a conversion letter: 'd' signed, 'u' unsigned, 'f' floating,
// 'c', 's', 'p'; 0 for a letter that ends no conversion.
char LetterClass(char c)
{
    switch (c)
    {
    case 'd':
    case 'i':
        return 'd';
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        return 'u';
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        return 'f';
    case 'c':
    case 's':
    case 'p':
        return c;
    default:
        return 0;
    }
}

bool IsModifier(char c)
{
    return std::strchr("-+ #0123456789.*lhzjtL", c) != nullptr && c != ' ';
}

// Length of the conversion at format (which starts with '%'), and its class letter
// (0 for "%%" or an unfinished conversion).
size_t ScanConversion(const char* format, char& letter)
{
    letter = 0;
    size_t n = 1;
    if (format[1] == '%')
        return 2;
    while (format[n] && IsModifier(format[n]))
        ++n;
    if (format[n] && LetterClass(format[n]))
    {
        letter = LetterClass(format[n]);
        return n + 1;
    }
    return n;
}

} // namespace

std::string GetFormatTypes(const char* format)
{
    std::string letters;
    if (!format)
        return letters;
    for (const char* p = format; *p;)
    {
        if (*p != '%')
        {
            ++p;
            continue;
        }
        char letter;
        p += ScanConversion(p, letter);
        if (letter)
            letters += letter;
    }
    return letters;
}

const char* FormatArgs::Buffer()
{
    return sharedBuffer;
}

int FormatArgs::Format() const
{
    std::string out;
    int slot = 0;
    for (const char* p = format ? format : ""; *p;)
    {
        if (*p != '%')
        {
            out += *p++;
            continue;
        }
        char letter;
        size_t size = ScanConversion(p, letter);
        std::string spec(p, size);
        p += size;
        if (!letter)
        {
            out += spec == "%%" ? "%" : spec;
            continue;
        }
        // A '*' width or precision wants an argument of its own that no conversion letter
        // captured: printing it would read past the captured values.
        if (spec.find('*') != std::string::npos)
        {
            sharedBuffer[0] = 0;
            return -1;
        }
        const Argument* arg = slot < MaxArguments ? &arguments[slot] : nullptr;
        ++slot;
        if (!arg || arg->kind == Empty)
        {
            out += spec;
            continue;
        }
        // Reprint the conversion with a value of exactly the type its length modifier names.
        bool longLong = spec.find("ll") != std::string::npos;
        bool isLong = !longLong && spec.find('l') != std::string::npos;
        bool isSize = spec.find('z') != std::string::npos;
        char piece[BufferSize];
        int printed = 0;
        switch (arg->kind)
        {
        case TextKind:
            printed = std::snprintf(piece, sizeof piece, spec.c_str(), arg->text ? arg->text : "(null)");
            break;
        case CharKind:
            printed = std::snprintf(piece, sizeof piece, spec.c_str(), static_cast<int>(arg->integer));
            break;
        case PointerKind:
            printed = std::snprintf(piece, sizeof piece, spec.c_str(), arg->pointer);
            break;
        case DoubleKind:
            printed = std::snprintf(piece, sizeof piece, spec.c_str(), arg->real);
            break;
        case IntKind:
        case UnsignedKind:
            if (longLong)
                printed = std::snprintf(piece, sizeof piece, spec.c_str(), arg->integer);
            else if (isLong)
                printed = std::snprintf(piece, sizeof piece, spec.c_str(), static_cast<long>(arg->integer));
            else if (isSize)
                printed = std::snprintf(piece, sizeof piece, spec.c_str(), static_cast<size_t>(arg->whole));
            else
                printed = std::snprintf(piece, sizeof piece, spec.c_str(), static_cast<int>(arg->integer));
            break;
        default:
            break;
        }
        if (printed > 0)
        {
            out.append(piece, std::min<size_t>(static_cast<size_t>(printed), sizeof piece - 1));
            // A piece cut by its own buffer still counts its full length towards overflow.
            if (static_cast<size_t>(printed) >= sizeof piece)
                out.append(static_cast<size_t>(printed) - (sizeof piece - 1), ' ');
        }
    }
    std::snprintf(sharedBuffer, sizeof sharedBuffer, "%s", out.c_str());
    return static_cast<int>(out.size());
}

} // namespace Hx
