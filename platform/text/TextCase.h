#pragma once
#include <string>

namespace Platform
{

// Letter case as the "C" locale has it, whatever the process's locale: only A to Z change.
constexpr char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The text with A to Z lowered.
std::string Lower(std::string text);

} // namespace Platform
