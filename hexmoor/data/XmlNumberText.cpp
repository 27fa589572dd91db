#include "hexmoor/data/XmlNumberText.h"

#include "hexmoor/data/HexialValue.h"
#include "platform/text/TextTrim.h"

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstddef>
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
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    // The digits as one whole number, and how many of them follow the point.
    uint64_t whole = 0;
    const char* digits = p;
    while (IsDigit(*p))
        whole = whole * 10 + static_cast<uint64_t>(*p++ - '0');
    ptrdiff_t digitCount = p - digits;
    ptrdiff_t fractionDigits = 0;
    if (*p == '.')
    {
        const char* fraction = ++p;
        while (IsDigit(*p))
            whole = whole * 10 + static_cast<uint64_t>(*p++ - '0');
        fractionDigits = p - fraction;
        digitCount += fractionDigits;
    }
    if (digitCount == 0)
        return false;
    bool hasExponent = false;
    if (*p == 'e' || *p == 'E')
    {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        if (IsDigit(*exponent))
        {
            hasExponent = true;
            p = exponent;
            while (IsDigit(*p))
                ++p;
        }
    }
    if (length)
        *length = static_cast<size_t>(p - text);

    // Where the digits and the power of ten are both exact doubles, one division rounds
    // the quotient correctly, to the very double strtod gives: most numbers in data files,
    // written as "%f", take this way.
    static constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr uint64_t LargestExactWhole = uint64_t{1} << 53;
    if (!hasExponent && digitCount <= 19 && whole <= LargestExactWhole)
    {
        const double quotient = static_cast<double>(whole) / PowersOfTen[fractionDigits];
        value = negative ? -quotient : quotient;
        return true;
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
