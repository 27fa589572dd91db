#pragma once
#include <string>
#include <string_view>

namespace Platform
{

// The C library's white space in the "C" locale, whatever the process's locale: blank, tab,
// line feed, vertical tab, form feed and carriage return (so a CRLF line end is blanks too).
constexpr bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text without the blanks at either end.
std::string Trim(std::string_view text);

} // namespace Platform
