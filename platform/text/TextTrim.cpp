/*
 * Copies out what lies between the first and last non-blank characters.
 */
#include "platform/text/TextTrim.h"

namespace Platform
{

std::string Trim(std::string_view text)
{
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first]))
        ++first;
    size_t last = text.size();
    // For an all-blank text last stops at first, which gives an empty string.
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

} // namespace Platform
