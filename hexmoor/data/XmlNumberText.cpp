#include "hexmoor/data/XmlNumberText.h"

#include "hexmoor/data/HexialValue.h"
#include "platform/text/TextTrim.h"

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace Hx
{

namespace
{

using Platform::IsBlank;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

locale_t ClassicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

bool ReadXmlInteger(const char* text, uint32_t& bits)
{
    if (!text)
        return false;
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!IsDigit(*p))
        return false;
    // Wrapping arithmetic keeps the low 32 bits right however long the number is.
    uint64_t magnitude = 0;
    while (IsDigit(*p))
        magnitude = magnitude * 10 + static_cast<uint64_t>(*p++ - '0');
    bits = static_cast<uint32_t>(negative ? 0 - magnitude : magnitude);
    return true;
}

bool ReadXmlReal(const char* text, double& value, size_t* length)
{
    if (!text)
        return false;
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    int digits = 0;
    while (IsDigit(*p))
        ++p, ++digits;
    if (*p == '.')
    {
        ++p;
        while (IsDigit(*p))
            ++p, ++digits;
    }
    if (digits == 0)
        return false;
    if (*p == 'e' || *p == 'E')
    {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (IsDigit(*exponent))
        {
            p = exponent;
            while (IsDigit(*p))
                ++p;
        }
    }
    // Only the text matched above reaches strtod, so its hexadecimal and NaN forms never apply.
    char shortNumber[64];
    std::string longNumber;
    const size_t numberLength = static_cast<size_t>(p - start);
    const char* number = shortNumber;
    if (numberLength < sizeof shortNumber)
    {
        std::memcpy(shortNumber, start, numberLength);
        shortNumber[numberLength] = 0;
    }
    else
    {
        longNumber.assign(start, p);
        number = longNumber.c_str();
    }
    value = strtod_l(number, nullptr, ClassicLocale());
    if (length)
        *length = static_cast<size_t>(p - text);
    return true;
}

float NarrowToFloat(double value)
{
    if (value > FLT_MAX)
        return HUGE_VALF;
    if (value < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(value);
}

int ClassifyXmlAttribute(const char* text, uint32_t& bits)
{
    // The commonest attribute, a whole integer, needs no reading as a real number.
    const char* p = text ? text : "";
    while (IsBlank(*p))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    const char* digits = p;
    while (IsDigit(*p))
        ++p;
    while (p != digits && IsBlank(*p))
        ++p;
    if (p != digits && *p == 0 && ReadXmlInteger(text, bits))
        return HexialInteger;

    double real = 0.0;
    size_t realLength = 0;
    const bool isReal = ReadXmlReal(text, real, &realLength);
    bool wholeRealWithFraction = false;
    if (isReal)
    {
        const char* rest = text + realLength;
        while (IsBlank(*rest))
            ++rest;
        wholeRealWithFraction =
            *rest == 0 &&
            std::find_if(text, text + realLength, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) !=
                text + realLength;
    }
    if (!wholeRealWithFraction && ReadXmlInteger(text, bits))
        return HexialInteger;
    if (isReal)
    {
        const float narrowed = NarrowToFloat(real);
        std::memcpy(&bits, &narrowed, sizeof bits);
        return HexialFloat;
    }
    return HexialString;
}

} // namespace Hx
