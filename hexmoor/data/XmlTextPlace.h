#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace Hx
{

// A place in a data map's text as TinyXML reports one: row and column from 1, "\r\n" and
// "\n\r" one line break each. Counted in 64 bits, so that a place in the longest text still
// reads right.
struct XmlTextPlace
{
    int64_t row = 0;
    int64_t column = 0;

    // The place of the byte at `offset`, or of the text's zero byte should it come first.
    static XmlTextPlace Of(const char* text, size_t offset);
    // A short piece of the row around the column, printable, so a report shows where the text
    // went wrong without printing the whole text. Empty for a row below 1 (no place known).
    std::string Excerpt(const char* text) const;
};

} // namespace Hx
