#pragma once
#include <cstddef>
#include <cstdint>

namespace Hx
{

// Numbers in data-map XML are read as the original C run time read them: decimal only, in
// the "C" locale, with no hexadecimal, infinities or NaN.

// Leading blanks, an optional sign and decimal digits; reading stops at the first other
// character. False when no digit came. Numbers beyond 32 bits keep their low 32 bits, so an
// unsigned value written as a signed one and back keeps its bits.
bool ReadXmlInteger(const char* text, uint32_t& bits);

// Leading blanks, an optional sign, digits with an optional fraction, and an optional
// exponent; reading stops at the first other character. False when no digit came. `length`
// (when given) receives the number of characters read.
bool ReadXmlReal(const char* text, double& value, size_t* length = nullptr);

// The real number narrowed to a float, with out-of-range values as infinities.
float NarrowToFloat(double value);

// The kind (Integer, Float or String) and number that an XML attribute's text reads as. A
// text that is wholly a real number with a fraction or an exponent is a Float, so that a
// Float written as "%f" reads back as a Float; otherwise a text that starts with an integer
// is an Integer, one that starts with a real number a Float, and anything else a String.
int ClassifyXmlAttribute(const char* text, uint32_t& bits);

} // namespace Hx
