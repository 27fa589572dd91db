#pragma once
#include <string>
#include <vector>

namespace Hx
{

// Every maximal run of characters that are not delimiters, in order; no empty pieces.
std::vector<std::string> SplitString(const char* text, const char* delimiters);

// Whether c occurs among the first n characters of chars.
bool IsCharInArray(char c, const char* chars, size_t n);

} // namespace Hx
